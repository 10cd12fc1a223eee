#pragma once
// GDI-shaped text drawing of the platform layer: device contexts, 32-bit bitmaps, outline fonts,
// DrawTextA and GetDIBits, on FreeType and fontconfig. Only what the program uses is declared.
//
// - Every bitmap is 32 bits per pixel, B, G, R, X in memory (X stays 0), rows top to bottom, and
//   starts black. A window's context (GetDC) and memory contexts all draw in that format.
// - Fonts are found through fontconfig by face name, weight and slant ("Arial" resolves to the
//   metric-compatible Liberation Sans); a positive height is the cell height (ascent + descent), a
//   negative one the em height, as in GDI. Glyphs are anti-aliased in grey (no colour fringes,
//   whatever the quality asks); width, escapement, orientation, underline and strike-out are not
//   supported and are ignored.
// - Text is drawn opaque: each line's cell is filled with the background colour, then the glyphs
//   are blended over it in the text colour. Drawing is clipped to the rectangle and the bitmap.
// - A context or an object handle that is not alive makes a call fail (its failure value), and
//   so does an object that the call cannot take (a bitmap selected into another context, a
//   selected object given to DeleteObject).
#include "platform/wintypes.h"

typedef uint16_t WORD;
typedef DWORD COLORREF;
typedef RECT* LPRECT;

struct GdiDc;
struct GdiBitmap;
struct GdiFont;
typedef GdiDc* HDC;
typedef GdiBitmap* HBITMAP;
typedef GdiFont* HFONT;
typedef void* HGDIOBJ;  // any object handle converts to it

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID ((COLORREF)0xFFFFFFFFu)

// CreateFontA
#define FW_DONTCARE 0
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2

// DrawTextA formats: left (default), centre or right within the rectangle; lines break at "\n",
// "\r" and "\r\n" unless DT_SINGLELINE; DT_EXTERNALLEADING adds the font's external leading to
// the line height; DT_NOCLIP draws beyond the rectangle (still within the bitmap).
#define DT_TOP 0x0
#define DT_LEFT 0x0
#define DT_CENTER 0x1
#define DT_RIGHT 0x2
#define DT_SINGLELINE 0x20
#define DT_NOCLIP 0x100
#define DT_EXTERNALLEADING 0x200

// GetDIBits
#define BI_RGB 0
#define DIB_RGB_COLORS 0

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top to bottom
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

// The context of a window's client area (any handle, NULL for the screen); ReleaseDC gives it back.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// A memory context compatible with hdc (NULL: the screen). Every new context holds the stock
// objects: a 1 x 1 bitmap and the desktop's sans-serif font at a 16-pixel cell; SelectObject hands
// them back when another object replaces them, so they can be selected again. NULL when the
// context limit is reached.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);  // deselects its objects; does not delete them

// A cx by cy bitmap in the 32-bit format, black. NULL for a bad context or size.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);

// Selects a bitmap or a font into the context; returns the object of that kind selected before
// (NULL when there was none, or on failure). A bitmap is selected into one context at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);

// Return the previous colour, CLR_INVALID on failure.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);

// Deletes a bitmap or a font that no context has selected; FALSE (and nothing deleted) otherwise.
// Stock objects are never deleted (TRUE).
BOOL DeleteObject(HGDIOBJ ho);

// Draws the text (cchText -1: up to its terminating zero) in the rectangle with the context's
// font and colours (black text on white when none were set). Returns the height of the text
// drawn, 0 on failure.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

// Copies cLines rows of the bitmap, from row start of the DIB, into lpvBits as 32-bit BI_RGB rows
// of the bitmap's width (biHeight negative: top row first; positive: bottom row first). With
// lpvBits NULL it fills in the header's size fields only. Returns the rows copied (non-zero for
// the header-only call), 0 on failure.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);

// Tests only: the number of contexts and (non-stock) objects alive, and a limit on the contexts (GDI's own
// quota; 0 restores the default) to reach the failure paths of context creation.
int gdiLiveHandles();
void gdiSetContextLimit(int limit);

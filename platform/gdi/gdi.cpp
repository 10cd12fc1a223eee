// GDI-shaped text drawing: device contexts, bitmaps and fonts behind handles, and the calls on them
// (the fonts and glyphs themselves: fonts.cpp).
#include "platform/gdi/gdi.h"

#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Handles are the object pointers themselves, so every call checks them against these sets before
// dereferencing.
constexpr int kDefaultContextLimit = 10000;

std::unordered_set<GdiDc*> s_contexts;
std::unordered_map<void*, GdiObject*> s_objects;
int s_contextLimit = kDefaultContextLimit;

// A context counts as live only while it is in s_contexts, so a released context is rejected
// instead of being read.
GdiDc* liveDc(HDC hdc) { return s_contexts.count(hdc) ? hdc : nullptr; }

GdiObject* liveObject(HGDIOBJ h)
{
    auto it = s_objects.find(h);
    return it == s_objects.end() ? nullptr : it->second;
}

// Stock objects are never counted, so they never block SelectObject or DeleteObject.
void select(GdiObject* obj, int delta)
{
    if (obj && !obj->stock)
        obj->selections += delta;
}

// The context's bitmap and font lose one selection each before it is freed, which lets
// DeleteObject free them later.
void deleteDc(GdiDc* dc)
{
    select(dc->bitmap, -1);
    select(dc->font, -1);
    s_contexts.erase(dc);
    delete dc;
}

// The stock objects every new context starts with: the desktop's sans-serif face at a cell of 16
// pixels (NULL when no font can be had) and a 1 x 1 bitmap. Live handles that DeleteObject leaves.
GdiFont* stockFont()
{
    static GdiFont* font = [] {
        GdiFont* f = makeFont(16, FW_NORMAL, false, "sans-serif").release();
        if (f)
        {
            f->stock = true;
            // Registering the stock font makes it a valid handle for SelectObject and
            // DeleteObject.
            s_objects[static_cast<void*>(f)] = f;
        }
        return f;
    }();
    return font;
}

GdiBitmap* stockBitmap()
{
    static GdiBitmap* bitmap = [] {
        GdiBitmap* b = new GdiBitmap(1, 1);
        b->stock = true;
        s_objects[static_cast<void*>(b)] = b;
        return b;
    }();
    return bitmap;
}

HDC newDc()
{
    // Once the limit is reached, GetDC and CreateCompatibleDC return null.
    if (int(s_contexts.size()) >= s_contextLimit)
        return nullptr;
    GdiDc* dc = new GdiDc();
    dc->bitmap = stockBitmap();
    dc->font = stockFont();
    s_contexts.insert(dc);
    return dc;
}

// A COLORREF keeps red in its low byte, and the bitmap keeps blue there, so the channels are
// swapped; the alpha byte is zero.
uint32_t pixelOf(COLORREF c) { return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16; }

}  // namespace

// ---------------------------------------------------------------------------

HDC GetDC(HWND) { return newDc(); }

int ReleaseDC(HWND, HDC hDC)
{
    GdiDc* dc = liveDc(hDC);
    if (!dc)
        return 0;
    deleteDc(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC hdc)
{
    // A null hdc is accepted and gives a fresh context, but a non-null handle must be live.
    if (hdc && !liveDc(hdc))
        return nullptr;
    return newDc();
}

BOOL DeleteDC(HDC hdc)
{
    GdiDc* dc = liveDc(hdc);
    if (!dc)
        return FALSE;
    deleteDc(dc);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    // The 32768 limit on each side keeps width * height * 4 within the byte counts used by
    // GetDIBits.
    if (!liveDc(hdc) || cx <= 0 || cy <= 0 || cx > 32768 || cy > 32768)
        return nullptr;
    GdiBitmap* b = nullptr;
    try
    {
        b = new GdiBitmap(cx, cy);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    s_objects[static_cast<void*>(b)] = b;
    return b;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    GdiDc* dc = liveDc(hdc);
    GdiObject* obj = liveObject(h);
    if (!dc || !obj)
        return nullptr;
    if (obj->kind == GdiObject::Bitmap)
    {
        GdiBitmap* b = static_cast<GdiBitmap*>(obj);
        GdiBitmap* old = dc->bitmap;
        if (old == b)
            return old;
        // A bitmap may sit in only one context at a time, while a font may be selected into any
        // number of contexts.
        if (b->selections > 0)  // selected into another context
            return nullptr;
        select(old, -1);
        select(b, +1);
        dc->bitmap = b;
        return old;
    }
    GdiFont* f = static_cast<GdiFont*>(obj);
    GdiFont* old = dc->font;
    if (old != f)
    {
        select(old, -1);
        select(f, +1);
        dc->font = f;
    }
    // Reselecting the current font changes nothing and returns that same font.
    return old;
}

static COLORREF setColor(HDC hdc, COLORREF GdiDc::*which, COLORREF color)
{
    GdiDc* dc = liveDc(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->*which;
    // Only the 24 colour bits are kept; the previous colour, or CLR_INVALID for a dead context, is
    // returned.
    dc->*which = color & 0xFFFFFF;
    return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) { return setColor(hdc, &GdiDc::textColor, color); }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return setColor(hdc, &GdiDc::bkColor, color); }

HFONT CreateFontA(int cHeight, int, int, int, int cWeight, DWORD bItalic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR pszFaceName)
{
    std::unique_ptr<GdiFont> font = makeFont(cHeight, cWeight, bItalic != 0, pszFaceName);
    if (!font)
        return nullptr;
    GdiFont* f = font.release();
    s_objects[static_cast<void*>(f)] = f;
    return f;
}

BOOL DeleteObject(HGDIOBJ ho)
{
    GdiObject* obj = liveObject(ho);
    // Deleting a stock object reports success but leaves it alive; a selected object is refused.
    if (obj && obj->stock)
        return TRUE;
    if (!obj || obj->selections > 0)
        return FALSE;
    s_objects.erase(ho);
    delete obj;
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    GdiDc* dc = liveDc(hdc);
    if (!dc || !lprc || (!lpchText && cchText != 0))
        return 0;
    GdiFont* font = dc->font;
    if (!font)
        return 0;
    // A negative count means the text is NUL-terminated, and a null text has already been rejected
    // unless the count is zero.
    const size_t length = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(lpchText);

    // The cell is ascent plus descent; external leading is added only between lines and only on
    // request.
    const int cell = font->ascent + font->descent;
    const int line_height = cell + ((format & DT_EXTERNALLEADING) ? font->externalLeading : 0);
    Clip clip = {0, 0, 0, 0};
    if (dc->bitmap)
    {
        clip = {0, 0, dc->bitmap->width, dc->bitmap->height};
        // Without DT_NOCLIP, drawing is limited to both the bitmap and the rectangle; with it,
        // only to the bitmap.
        if (!(format & DT_NOCLIP))
            clip = {std::max(clip.left, int(lprc->left)), std::max(clip.top, int(lprc->top)),
                    std::min(clip.right, int(lprc->right)), std::min(clip.bottom, int(lprc->bottom))};
    }

    int y = lprc->top;
    size_t start = 0;
    for (;;)
    {
        size_t end = start;
        // A single line ignores line breaks; otherwise a line ends at the next '\n' or '\r'.
        if (format & DT_SINGLELINE)
            end = length;
        else
            while (end < length && text[end] != '\n' && text[end] != '\r')
                ++end;

        if (dc->bitmap && !clip.empty())
        {
            int width = 0;
            for (size_t k = start; k < end; ++k)
                width += advanceOf(font->face, text[k]);
            int x = lprc->left;
            // Centring uses integer division, so an odd leftover pixel falls to the right; text
            // wider than the rectangle starts left of it.
            if (format & DT_CENTER)
                x = lprc->left + (lprc->right - lprc->left - width) / 2;
            else if (format & DT_RIGHT)
                x = lprc->right - width;
            // Opaque background: the cell of the line's text.
            const Clip box = {std::max(clip.left, x), std::max(clip.top, y), std::min(clip.right, x + width),
                              std::min(clip.bottom, y + cell)};
            // Only the width of the line's text is filled with the background, not the whole
            // rectangle, and each pixel keeps its alpha byte.
            const uint32_t bk = pixelOf(dc->bkColor);
            for (int by = box.top; by < box.bottom; ++by)
                for (int bx = box.left; bx < box.right; ++bx)
                {
                    uint32_t& p = dc->bitmap->pixels[size_t(by) * dc->bitmap->width + bx];
                    p = bk | (p & 0xFF000000u);
                }
            drawLine(*dc->bitmap, clip, font->face, text + start, end - start, x, y + font->ascent, dc->textColor);
        }
        // The height advances even when nothing can be drawn, so the returned height is the same
        // with or without a bitmap.
        y += line_height;

        if (end >= length)
            break;
        // "\r\n" counts as one break. Text ending in a break yields one more empty line, so "a\n"
        // measures two lines and an empty text one.
        start = end + ((text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ? 2 : 1);
    }
    // Example: three lines with ascent 15, descent 4 and no leading return 3 * 19 = 57.
    return y - lprc->top;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage)
{
    GdiObject* obj = liveObject(hbm);
    if (!liveDc(hdc) || !obj || obj->kind != GdiObject::Bitmap || !lpbmi || usage != DIB_RGB_COLORS)
        return 0;
    const GdiBitmap& bmp = *static_cast<GdiBitmap*>(obj);
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // With no buffer, only the header is filled with the bitmap's size and format; a positive
    // height means bottom-up rows.
    if (!lpvBits)
    {
        h.biWidth = bmp.width;
        h.biHeight = bmp.height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(bmp.width) * DWORD(bmp.height) * 4;
        return 1;
    }
    // Reading requires a 32-bit uncompressed header whose width equals the bitmap's and whose
    // height is the bitmap's in either sign.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
        h.biWidth != bmp.width || h.biHeight == 0 || std::abs(int64_t(h.biHeight)) != bmp.height)
        return 0;
    const bool top_down = h.biHeight < 0;
    if (start >= UINT(bmp.height))
        return 0;
    const UINT lines = std::min<UINT>(cLines, UINT(bmp.height) - start);
    uint32_t* out = static_cast<uint32_t*>(lpvBits);
    for (UINT r = 0; r < lines; ++r)
    {
        const UINT dib_row = start + r;
        // A bottom-up DIB numbers its rows from the bottom, so DIB row 0 of a height-h bitmap is
        // source row h - 1.
        const UINT src_row = top_down ? dib_row : UINT(bmp.height) - 1 - dib_row;
        std::memcpy(out + size_t(r) * bmp.width, &bmp.pixels[size_t(src_row) * bmp.width], size_t(bmp.width) * 4);
    }
    return int(lines);
}

int gdiLiveHandles()
{
    int stock = 0;
    for (const auto& entry : s_objects)
        stock += entry.second->stock ? 1 : 0;
    // Stock objects are left out of the count, so a program that freed everything it created sees
    // 0.
    return int(s_contexts.size() + s_objects.size()) - stock;
}

// A limit of zero or below restores the default of 10000 contexts.
void gdiSetContextLimit(int limit) { s_contextLimit = limit > 0 ? limit : kDefaultContextLimit; }

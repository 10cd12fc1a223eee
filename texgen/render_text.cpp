// Text images: one text of a fixed table drawn white on black through GDI into a 2048 x 2048
// buffer of 32-bit B, G, R, X words.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "runtime/renderer.h"
#include "texgen/texgen.h"

namespace {

struct TextRow
{
    int index;
    const char* text;
    int height;
    int density;
};

const TextRow kTexts[] = {
    {5, "WE CAN\n2013", 400, 6},
    {6, "\n\n\nAT THE BEGIN THERE WAS DARKNESS\nI WAS DREAMING ABOUT LIGHTNESS", 110, 32},
    {7, "\n\n\nhAVING FUN IS HARD WORK\nUNESS YOU ARE A DORK", 110, 32},
    {8, "\n\n\nAFRAID OF WHAT YOU NOT KNOW\nRUNNING AWAY, THIS IS YOU", 110, 32},
    {9, "\n\n\nTHERE IS A TIME WHEN YOU HAVE TO FING\nYOU WILL SHOW THEM WHO IS RIGHT", 100, 32},
    {10, "\n\n\nTHAT'S THE BEAUTY OF HUMAN NATION\nTHAT'S WHAT IS ABOUT MY CREATION", 100, 32},
    {11, "", 400, 6},
    {12, "DESIGN BY:\nDIZURI H.", 400, 6},
    {13, "CODE BY:\nDIZURI H.", 400, 6},
    {14, "MUSIC BY:\nTOLVARE", 400, 6},
    {15, "WE CAN\n2013", 400, 6},
    {16, "DIZURI\nINTRO\nV", 400, 6},
    {17, "\nTHE END", 400, 6},
};

}  // namespace

int renderText(unsigned* pixels, int index)
{
    if (pixels == NULL)
        return 0;
    HDC hdc = GetDC(g_window);
    std::memset(pixels, 0, kGeneratedPixels * 4);
    HDC vhdc = CreateCompatibleDC(hdc);
    if (vhdc == NULL)
    {
        ReleaseDC(g_window, hdc);
        throw "fuck vhdc";
    }

    HBITMAP bitmap = CreateCompatibleBitmap(hdc, kGeneratedSize, kGeneratedSize);
    BITMAPINFO bmpi;
    std::memset(&bmpi, 0, sizeof(bmpi));
    bmpi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmpi.bmiHeader.biWidth = kGeneratedSize;
    bmpi.bmiHeader.biHeight = -kGeneratedSize;  // rows top to bottom
    bmpi.bmiHeader.biPlanes = 1;
    bmpi.bmiHeader.biBitCount = 32;
    bmpi.bmiHeader.biCompression = BI_RGB;

    HGDIOBJ old_bitmap = SelectObject(vhdc, bitmap);
    SetTextColor(vhdc, RGB(255, 255, 255));
    SetBkColor(vhdc, RGB(0, 0, 0));

    RECT rc = {0, 0, kGeneratedSize, kGeneratedSize};
    int height = 400;
    g_pictureBlobDensity = 6;
    const char* text = "HELLO WORLD";
    for (const TextRow& row : kTexts)
        if (row.index == index)
        {
            text = row.text;
            height = row.height;
            g_pictureBlobDensity = row.density;
        }
    rc.top = 204;

    HFONT font = CreateFontA(height, 0, 0, 0, 300, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH, "Arial");
    HGDIOBJ old_font = NULL;
    if (font != NULL)
        old_font = SelectObject(vhdc, font);
    DrawTextA(vhdc, text, -1, &rc, DT_CENTER | DT_EXTERNALLEADING);

    // Every object goes back out of the memory context before it is deleted, and the context, the
    // bitmap and the window's context go too: a call keeps nothing.
    if (font != NULL)
    {
        SelectObject(vhdc, old_font);
        DeleteObject(font);
    }
    if (old_bitmap != NULL)
        SelectObject(vhdc, old_bitmap);
    const int rows = GetDIBits(vhdc, bitmap, 0, kGeneratedSize, pixels, &bmpi, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(vhdc);
    ReleaseDC(g_window, hdc);
    return rows;
}

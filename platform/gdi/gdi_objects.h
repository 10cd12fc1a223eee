#pragma once
// The objects behind the GDI-shaped handles (gdi.cpp) and their FreeType side (fonts.cpp):
// making a font of a face and a height, and drawing a line of text into a bitmap.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

// ---------------------------------------------------------------------------
// Objects and contexts.

struct GdiObject
{
    enum Kind
    {
        Bitmap,
        Font
    };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const Kind kind;
    int selections = 0;  // contexts that have it selected
    bool stock = false;  // shared by every context, never deleted
};

struct GdiBitmap : GdiObject
{
    GdiBitmap(int w, int h) : GdiObject(Bitmap), width(w), height(h), pixels(size_t(w) * size_t(h), 0u) {}
    const int width, height;
    std::vector<uint32_t> pixels;  // B | G << 8 | R << 16, rows top to bottom
};

struct GdiFont : GdiObject
{
    GdiFont() : GdiObject(Font) {}
    ~GdiFont() override
    {
        if (face)
            FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    int ascent = 0, descent = 0, externalLeading = 0;  // pixels
};

struct GdiDc
{
    GdiBitmap* bitmap = nullptr;
    GdiFont* font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
};

struct Clip
{
    int left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};

// A font of the face, sized the way GDI sizes by height: positive = cell height (the Windows
// ascent plus descent of the font), negative = em height, 0 = a cell of 16 pixels. NULL when
// FreeType or fontconfig cannot give one.
std::unique_ptr<GdiFont> makeFont(int height, int weight, bool italic, const char* face_name);

// Pixel advance of one character (hinted advance, rounded to whole pixels).
int advanceOf(FT_Face face, unsigned char ch);

// Draws n characters from pen position x on the baseline, blending the glyphs' coverage with
// text_color into the bitmap inside clip.
void drawLine(GdiBitmap& bmp, const Clip& clip, FT_Face face, const unsigned char* text, size_t n, int x, int baseline,
              COLORREF text_color);

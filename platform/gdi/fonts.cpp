// Fonts and glyphs on FreeType and fontconfig: the font file for a face, a font sized the way GDI
// sizes it, and lines of text drawn into a bitmap.
#include "platform/gdi/gdi_objects.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A single library is initialised on the first call and released at exit; every caller receives
// null when FreeType initialisation failed.
FT_Library freetype()
{
    struct Library
    {
        FT_Library lib = nullptr;
        Library()
        {
            if (FT_Init_FreeType(&lib) != 0)
                lib = nullptr;
        }
        ~Library()
        {
            if (lib)
                FT_Done_FreeType(lib);
        }
    };
    static Library library;
    return library.lib;
}

// The font file fontconfig chooses for the face name, weight (1 to 1000, GDI's scale) and slant.
bool findFontFile(const char* face_name, int weight, bool italic, std::string& file, int& index)
{
    // FcInit runs once per process, and a failure makes every later lookup fail as well.
    static const bool ready = FcInit();
    if (!ready)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    // Without a face name, the family is left to fontconfig's defaults.
    if (face_name && *face_name)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face_name));
    // A weight of zero or below means FW_NORMAL, and values above 1000 are clamped before
    // conversion from the OpenType scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found)
    {
        file = reinterpret_cast<const char*>(path);
        // Files holding several faces report which one in FC_INDEX; without it, face 0 is used.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

std::unique_ptr<GdiFont> makeFont(int height, int weight, bool italic, const char* face_name)
{
    FT_Library lib = freetype();
    std::string file;
    int index = 0;
    if (!lib || !findFontFile(face_name, weight, italic, file, index))
        return nullptr;
    auto font = std::make_unique<GdiFont>();
    if (FT_New_Face(lib, file.c_str(), index, &font->face) != 0)
    {
        font->face = nullptr;
        return nullptr;
    }
    FT_Face face = font->face;
    // Only scalable faces with a nonzero em size can be sized below, since units_per_EM is a
    // divisor.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // The Windows metrics of the font, in font units.
    double win_ascent = face->ascender, win_descent = -double(face->descender);
    // The OS/2 Windows ascent and descent replace the face metrics only when the table exists and
    // the two are not both zero.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    {
        win_ascent = os2->usWinAscent;
        win_descent = os2->usWinDescent;
    }
    const double units = face->units_per_EM;
    const int cell = height == 0 ? 16 : std::abs(height);
    // Following GDI, a negative height is the em size and a positive one is the full cell. For
    // example, height 16 with 2048 units and Windows metrics 1854 + 434 gives 16 * 2048 / 2288,
    // about 14.3, so 14 pixels per em.
    const double em = height < 0 ? cell : cell * units / (win_ascent + win_descent);
    const FT_UInt ppem = FT_UInt(std::max(1L, std::lround(em)));
    if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0)
        return nullptr;
    // Metrics are converted with the rounded pixel size actually set, so ascent and descent match
    // the rendered glyphs.
    const double scale = double(ppem) / units;
    font->ascent = int(std::lround(win_ascent * scale));
    font->descent = int(std::lround(win_descent * scale));
    if (hhea)
    {
        // The leading is the line gap minus the extra height of the Windows metrics over the
        // horizontal-header ascender and descender, and it is never negative.
        const double leading =
            hhea->Line_Gap - ((win_ascent + win_descent) - (double(hhea->Ascender) - double(hhea->Descender)));
        font->externalLeading = int(std::lround(std::max(0.0, leading) * scale));
    }
    return font;
}

int advanceOf(FT_Face face, unsigned char ch)
{
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0)
        return 0;
    // The advance is in 26.6 fixed point and is rounded to whole pixels; for example, 576 becomes
    // (576 + 32) >> 6 = 9.
    return int((face->glyph->advance.x + 32) >> 6);
}

void drawLine(GdiBitmap& bmp, const Clip& clip, FT_Face face, const unsigned char* text, size_t n, int x, int baseline,
              COLORREF text_color)
{
    const int tr = GetRValue(text_color), tg = GetGValue(text_color), tb = GetBValue(text_color);
    for (size_t k = 0; k < n; ++k)
    {
        if (FT_Load_Char(face, text[k], FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& gb = g->bitmap;
        // Only 8-bit grey coverage is drawn; other glyph bitmaps are skipped, but the pen still
        // advances.
        if (gb.pixel_mode == FT_PIXEL_MODE_GRAY && gb.buffer)
        {
            const int gx = x + g->bitmap_left, gy = baseline - g->bitmap_top;
            // The glyph rectangle is intersected with the clip, so every pixel written lies inside
            // it.
            const int x0 = std::max(clip.left, gx), x1 = std::min(clip.right, gx + int(gb.width));
            const int y0 = std::max(clip.top, gy), y1 = std::min(clip.bottom, gy + int(gb.rows));
            for (int y = y0; y < y1; ++y)
            {
                // Using the pitch per row allows padded rows.
                const unsigned char* cov = gb.buffer + ptrdiff_t(y - gy) * gb.pitch;
                uint32_t* row = &bmp.pixels[size_t(y) * bmp.width];
                for (int px = x0; px < x1; ++px)
                {
                    const int a = cov[px - gx];
                    if (a == 0)
                        continue;
                    const uint32_t cur = row[px];
                    const int cb = cur & 0xFF, cg = (cur >> 8) & 0xFF, cr = (cur >> 16) & 0xFF;
                    // Coverage a blends the current colour toward the text colour with rounding: a
                    // = 255 gives the text colour exactly, and a = 128 lands near the midpoint.
                    // The alpha byte of the pixel is kept.
                    const int nb = (cb * (255 - a) + tb * a + 127) / 255;
                    const int ng = (cg * (255 - a) + tg * a + 127) / 255;
                    const int nr = (cr * (255 - a) + tr * a + 127) / 255;
                    row[px] = uint32_t(nb) | uint32_t(ng) << 8 | uint32_t(nr) << 16 | (cur & 0xFF000000u);
                }
            }
        }
        x += int((g->advance.x + 32) >> 6);
    }
}

// GDI-shaped text drawing on FreeType and fontconfig.
#include "platform/gdi/gdi.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

namespace {

constexpr int kDefaultContextLimit = 10000;

std::unordered_set<GdiDc*> s_contexts;
std::unordered_map<void*, GdiObject*> s_objects;
int s_contextLimit = kDefaultContextLimit;

GdiDc* liveDc(HDC hdc) { return s_contexts.count(hdc) ? hdc : nullptr; }

GdiObject* liveObject(HGDIOBJ h)
{
    auto it = s_objects.find(h);
    return it == s_objects.end() ? nullptr : it->second;
}

void select(GdiObject* obj, int delta)
{
    if (obj && !obj->stock)
        obj->selections += delta;
}

void deleteDc(GdiDc* dc)
{
    select(dc->bitmap, -1);
    select(dc->font, -1);
    s_contexts.erase(dc);
    delete dc;
}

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
    static const bool ready = FcInit();
    if (!ready)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (face_name && *face_name)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face_name));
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
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// A font of the face, sized the way GDI sizes by height: positive = cell height (the Windows
// ascent plus descent of the font), negative = em height, 0 = a cell of 16 pixels.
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
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // The Windows metrics of the font, in font units.
    double win_ascent = face->ascender, win_descent = -double(face->descender);
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    {
        win_ascent = os2->usWinAscent;
        win_descent = os2->usWinDescent;
    }
    const double units = face->units_per_EM;
    const int cell = height == 0 ? 16 : std::abs(height);
    const double em = height < 0 ? cell : cell * units / (win_ascent + win_descent);
    const FT_UInt ppem = FT_UInt(std::max(1L, std::lround(em)));
    if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0)
        return nullptr;
    const double scale = double(ppem) / units;
    font->ascent = int(std::lround(win_ascent * scale));
    font->descent = int(std::lround(win_descent * scale));
    if (hhea)
    {
        const double leading =
            hhea->Line_Gap - ((win_ascent + win_descent) - (double(hhea->Ascender) - double(hhea->Descender)));
        font->externalLeading = int(std::lround(std::max(0.0, leading) * scale));
    }
    return font;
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
    if (int(s_contexts.size()) >= s_contextLimit)
        return nullptr;
    GdiDc* dc = new GdiDc();
    dc->bitmap = stockBitmap();
    dc->font = stockFont();
    s_contexts.insert(dc);
    return dc;
}

uint32_t pixelOf(COLORREF c) { return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16; }

struct Clip
{
    int left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};

// Pixel advance of one character (hinted advance, rounded to whole pixels).
int advanceOf(FT_Face face, unsigned char ch)
{
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0)
        return 0;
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
        if (gb.pixel_mode == FT_PIXEL_MODE_GRAY && gb.buffer)
        {
            const int gx = x + g->bitmap_left, gy = baseline - g->bitmap_top;
            const int x0 = std::max(clip.left, gx), x1 = std::min(clip.right, gx + int(gb.width));
            const int y0 = std::max(clip.top, gy), y1 = std::min(clip.bottom, gy + int(gb.rows));
            for (int y = y0; y < y1; ++y)
            {
                const unsigned char* cov = gb.buffer + ptrdiff_t(y - gy) * gb.pitch;
                uint32_t* row = &bmp.pixels[size_t(y) * bmp.width];
                for (int px = x0; px < x1; ++px)
                {
                    const int a = cov[px - gx];
                    if (a == 0)
                        continue;
                    const uint32_t cur = row[px];
                    const int cb = cur & 0xFF, cg = (cur >> 8) & 0xFF, cr = (cur >> 16) & 0xFF;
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
    return old;
}

static COLORREF setColor(HDC hdc, COLORREF GdiDc::*which, COLORREF color)
{
    GdiDc* dc = liveDc(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF old = dc->*which;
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
    const size_t length = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(lpchText);

    const int cell = font->ascent + font->descent;
    const int line_height = cell + ((format & DT_EXTERNALLEADING) ? font->externalLeading : 0);
    Clip clip = {0, 0, 0, 0};
    if (dc->bitmap)
    {
        clip = {0, 0, dc->bitmap->width, dc->bitmap->height};
        if (!(format & DT_NOCLIP))
            clip = {std::max(clip.left, int(lprc->left)), std::max(clip.top, int(lprc->top)),
                    std::min(clip.right, int(lprc->right)), std::min(clip.bottom, int(lprc->bottom))};
    }

    int y = lprc->top;
    size_t start = 0;
    for (;;)
    {
        size_t end = start;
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
            if (format & DT_CENTER)
                x = lprc->left + (lprc->right - lprc->left - width) / 2;
            else if (format & DT_RIGHT)
                x = lprc->right - width;
            // Opaque background: the cell of the line's text.
            const Clip box = {std::max(clip.left, x), std::max(clip.top, y), std::min(clip.right, x + width),
                              std::min(clip.bottom, y + cell)};
            const uint32_t bk = pixelOf(dc->bkColor);
            for (int by = box.top; by < box.bottom; ++by)
                for (int bx = box.left; bx < box.right; ++bx)
                {
                    uint32_t& p = dc->bitmap->pixels[size_t(by) * dc->bitmap->width + bx];
                    p = bk | (p & 0xFF000000u);
                }
            drawLine(*dc->bitmap, clip, font->face, text + start, end - start, x, y + font->ascent, dc->textColor);
        }
        y += line_height;

        if (end >= length)
            break;
        start = end + ((text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ? 2 : 1);
    }
    return y - lprc->top;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage)
{
    GdiObject* obj = liveObject(hbm);
    if (!liveDc(hdc) || !obj || obj->kind != GdiObject::Bitmap || !lpbmi || usage != DIB_RGB_COLORS)
        return 0;
    const GdiBitmap& bmp = *static_cast<GdiBitmap*>(obj);
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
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
    return int(s_contexts.size() + s_objects.size()) - stock;
}

void gdiSetContextLimit(int limit) { s_contextLimit = limit > 0 ? limit : kDefaultContextLimit; }

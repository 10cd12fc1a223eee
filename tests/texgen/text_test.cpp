// The GDI layer and the text images. Glyph shapes are FreeType's (Liberation Sans for "Arial"),
// so the checks are on where the letters are, their colours and the byte order, not on shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "texgen/texgen.h"

namespace {

constexpr int N = kGeneratedSize;

struct Box
{
    int left = N, top = N, right = -1, bottom = -1;  // inclusive; empty when right < 0
    size_t lit = 0, white = 0;
};

// Where the non-black words are; asserts that every word is a grey level with X = 0, as white
// text on black gives.
Box litBox(const std::vector<unsigned>& image)
{
    Box b;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
        {
            const unsigned w = image[size_t(y) * N + x];
            EXPECT_EQ(w, (w & 0xFF) * 0x010101u) << x << "," << y;
            if (w == 0)
                continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
            b.lit++;
            b.white += w == 0xFFFFFFu;
        }
    return b;
}

std::vector<unsigned> textImage(int index, int* rows = nullptr)
{
    std::vector<unsigned> image(kGeneratedPixels, 0xDEADBEEFu);
    const int r = renderText(image.data(), index);
    if (rows)
        *rows = r;
    return image;
}

}  // namespace

TEST(Gdi, ObjectsColoursAndRowOrder)
{
    const int baseline = gdiLiveHandles();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 40);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ stock_bitmap = SelectObject(dc, bitmap);
    ASSERT_NE(stock_bitmap, nullptr);
    // A bitmap is selected into one context at a time.
    HDC other = CreateCompatibleDC(screen);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);

    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 255)), RGB(255, 255, 255));
    HFONT font = CreateFontA(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH, "Arial");
    ASSERT_NE(font, nullptr);
    HGDIOBJ stock_font = SelectObject(dc, font);
    RECT rc = {2, 3, 64, 40};
    const int height = DrawTextA(dc, "I", -1, &rc, DT_LEFT);
    EXPECT_GT(height, 30);  // one line: the cell of a 30-pixel em
    EXPECT_LT(height, 40);
    EXPECT_FALSE(DeleteObject(font));  // still selected
    EXPECT_EQ(SelectObject(dc, stock_font), font);
    EXPECT_TRUE(DeleteObject(font));

    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned> top_down(64 * 40), bottom_up(64 * 40);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 40, top_down.data(), &info, DIB_RGB_COLORS), 40);
    info.bmiHeader.biHeight = 40;
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 40, bottom_up.data(), &info, DIB_RGB_COLORS), 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(top_down[y * 64 + x], bottom_up[(39 - y) * 64 + x]);

    // B, G, R, X words: the line's cell is blue (low byte), the stem of the I red (bits 16-23),
    // outside the cell the bitmap is still black.
    EXPECT_EQ(top_down[0], 0u);
    EXPECT_EQ(top_down[5 * 64 + 2], 0x000000FFu);
    size_t red = 0;
    for (unsigned w : top_down)
    {
        EXPECT_EQ(w >> 24, 0u);
        red += w == 0x00FF0000u;
    }
    EXPECT_GT(red, 20u);

    SelectObject(dc, stock_bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(gdiLiveHandles(), baseline);
    // Handles that are gone make calls fail instead of crashing.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(DrawTextA(dc, "I", -1, &rc, 0), 0);
}

TEST(RenderText, HelloWorld)
{
    const int baseline = gdiLiveHandles();
    int rows = 0;
    const std::vector<unsigned> image = textImage(4, &rows);
    EXPECT_EQ(rows, N);
    EXPECT_EQ(g_pictureBlobDensity, 6);
    EXPECT_EQ(gdiLiveHandles(), baseline);  // a call keeps no context, bitmap or font

    // One line of cell height 400 from row 204: the letters lie within rows 204 to 603; at this
    // size "HELLO WORLD" is wider than 2048 columns, so the centred line is cut on both sides.
    const Box b = litBox(image);
    EXPECT_GE(b.top, 204);
    EXPECT_LE(b.bottom, 603);
    EXPECT_GT(b.bottom - b.top, 200);  // capital letters of a 358-pixel em
    EXPECT_LE(b.left, 40);
    EXPECT_GE(b.right, N - 40);
    EXPECT_GT(b.white, 100000u);  // solid white strokes, grey only at their edges
    EXPECT_LT(b.lit, b.white * 13 / 10);
}

TEST(RenderText, TableOfTexts)
{
    const std::vector<unsigned> hello = textImage(4);
    for (int index : {-1, 0, 3, 18, 1000})
    {
        EXPECT_EQ(textImage(index), hello) << index;
        EXPECT_EQ(g_pictureBlobDensity, 6) << index;
    }

    const std::vector<unsigned> empty = textImage(11);
    EXPECT_EQ(g_pictureBlobDensity, 6);
    EXPECT_EQ(litBox(empty).lit, 0u);

    EXPECT_EQ(textImage(5), textImage(15));
    for (int index = 12; index <= 17; ++index)
    {
        const Box b = litBox(textImage(index));
        EXPECT_GT(b.lit, 0u) << index;
        EXPECT_EQ(g_pictureBlobDensity, 6) << index;
    }

    // The verses: three empty lines of cell 110 or 100 (plus the font's leading), then two lines.
    struct Verse
    {
        int index, height;
    };
    for (const Verse v : {Verse{6, 110}, Verse{7, 110}, Verse{8, 110}, Verse{9, 100}, Verse{10, 100}})
    {
        const Box b = litBox(textImage(v.index));
        EXPECT_EQ(g_pictureBlobDensity, 32) << v.index;
        EXPECT_GE(b.top, 204 + 3 * v.height) << v.index;
        EXPECT_LT(b.bottom, 204 + 5 * v.height + 5 * 6) << v.index;
        EXPECT_GT(b.bottom - b.top, v.height) << v.index;  // two lines
        EXPECT_NEAR((b.left + b.right) / 2.0, 1024, 8) << v.index;
    }

    // "DIZURI\nINTRO\nV": the third line is the V alone, centred, one line height lower each time.
    const std::vector<unsigned> intro = textImage(16);
    Box v;
    std::vector<unsigned> third(intro);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (y < 204 + 2 * 400 + 2 * 12)  // cell 400, external leading 12 for this face
                third[size_t(y) * N + x] = 0;
    v = litBox(third);
    EXPECT_GT(v.lit, 0u);
    EXPECT_LT(v.bottom, 204 + 3 * 412);
    EXPECT_NEAR((v.left + v.right) / 2.0, 1024, 6);
    EXPECT_LT(v.right - v.left, 400);  // one letter
    EXPECT_EQ(g_pictureBlobDensity, 6);
}

TEST(RenderText, NoMemoryContextThrowsAndKeepsNothing)
{
    const int baseline = gdiLiveHandles();
    gdiSetContextLimit(1);  // the window's context is the only one to be had
    std::vector<unsigned> image(kGeneratedPixels, 0xDEADBEEFu);
    try
    {
        renderText(image.data(), 4);
        ADD_FAILURE() << "no throw";
    }
    catch (const char* message)
    {
        EXPECT_STREQ(message, "fuck vhdc");
    }
    gdiSetContextLimit(0);
    EXPECT_EQ(gdiLiveHandles(), baseline);
    EXPECT_EQ(image[0], 0u);  // the buffer was cleared first
    EXPECT_EQ(renderText(nullptr, 4), 0);
}

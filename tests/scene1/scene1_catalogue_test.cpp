// The catalogue of Scene1 walked by its load: row order, stems, materials, placements, key tables.
#include "scenes/scene1_catalogue.h"
#include "scenes/texture_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// Stem prefix shared by the numbered pieces; rows 0 and 541 append their piece numbers 362 and 999
// to it.
const char kPrefix[] = "data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface";

// Exact float equality: a group matches a row only when the catalogue holds the very same colour
// literals.
bool sameColour(const Scene1Colour& c, float r, float g, float b)
{
    return c.r == r && c.g == g && c.b == b;
}

TEST(Scene1Catalogue, RowOrderFollowsThePieceNumbersThenTheNamedRows)
{
    const auto& rows = scene1Catalogue();
    // Rows 0 to 3 hold pieces 362 to 365, row 4 jumps to 367 because 366 has no piece, and row
    // 542, after the last numbered piece 999, holds 361.
    struct { unsigned row; int piece; } cases[] = {
        {0, 362}, {3, 365}, {4, 367}, {136, 559}, {258, 681}, {259, 682}, {418, 856}, {541, 999}, {542, 361},
    };
    for (const auto& c : cases) EXPECT_EQ(rows[c.row].piece, c.piece) << "row " << c.row;

    // Rising piece numbers over rows 0 to 541, skipping exactly the 96 numbers that have no piece.
    std::set<int> seen;
    // Strictly rising numbers already rule out duplicates, which the set size confirms: 542
    // distinct numbers from 362 to 999 (638 values) leave 96 out, and 15 of those are checked
    // below.
    for (unsigned k = 0; k < 542; ++k) {
        if (k > 0) {
            EXPECT_GT(rows[k].piece, rows[k - 1].piece) << "row " << k;
        }
        seen.insert(rows[k].piece);
    }
    EXPECT_EQ(seen.size(), 542u);
    for (int missing : {366, 380, 384, 402, 473, 543, 737, 756, 761, 769, 777, 956, 972, 984, 992})
        EXPECT_EQ(seen.count(missing), 0u) << missing;

    EXPECT_EQ(rows[0].stem, std::string(kPrefix) + "362");
    EXPECT_EQ(rows[541].stem, std::string(kPrefix) + "999");
    EXPECT_EQ(rows[542].stem, "data\\s1\\__zovuv_polySurface361__zovuv__D_RUVE_polySurface1");
    // The camera row has no stem and piece 0; the named rows are reached through their constants,
    // not by position.
    EXPECT_TRUE(rows[kScene1CameraRow].stem.empty());
    EXPECT_EQ(rows[kScene1CameraRow].piece, 0);
    EXPECT_EQ(rows[kScene1CubeRow].stem, "data\\s1\\_Cube");
    EXPECT_EQ(rows[kScene1SphereRow].stem, "data\\s1\\_Sphere.001");
    EXPECT_EQ(rows[kScene1TubaRow].stem, "data\\s1\\_tuba");
    EXPECT_EQ(rows[kScene1Plane001Row].stem, "data\\s1\\_Plane.001");
    EXPECT_EQ(rows[kScene1PlaneRow].stem, "data\\s1\\_Plane");
}

TEST(Scene1Catalogue, MaterialsFollowTheColourListsAndShareOnePathPerImage)
{
    const auto& rows = scene1Catalogue();
    struct Group { float r, g, b; const char* texture; unsigned pieces; unsigned seen; };
    // Each colour group gives its texture pointer (null when untextured) and how many piece rows
    // must carry it. The counts add up to 543, one for each piece row, so with exactly one match
    // per row every piece row falls into exactly one group.
    Group groups[] = {
        {0.8f, 0.640886f, 0.0f, nullptr, 158, 0},
        {0.8f, 0.8f, 0.8f, kTexRustedJpg001, 160, 0},
        {0.002867f, 0.003921f, 0.011088f, kTexStatek2LayoutCopyPng, 143, 0},
        {0.8f, 0.479047f, 0.0f, nullptr, 57, 0},
        {1.0f, 1.0f, 1.0f, nullptr, 18, 0},
        {0.8f, 0.0f, 0.0f, nullptr, 7, 0},
    };
    for (unsigned k = 0; k < kScene1PieceRows; ++k) {
        int matches = 0;
        for (Group& g : groups) {
            if (!sameColour(rows[k].colour, g.r, g.g, g.b)) continue;
            ++matches;
            ++g.seen;
            EXPECT_EQ(rows[k].texture, g.texture) << "row " << k;  // the very same pointer
        }
        EXPECT_EQ(matches, 1) << "row " << k;
    }
    for (const Group& g : groups) EXPECT_EQ(g.seen, g.pieces) << g.r << ", " << g.g << ", " << g.b;

    struct { unsigned row; const char* texture; } named[] = {
        {kScene1CubeRow, kTexRustedJpg001}, {kScene1SphereRow, kTexPlanetPhobosJpg},
        {kScene1TubaRow, kTexCzesciJpg}, {kScene1Plane001Row, kTexWrak2Png}, {kScene1PlaneRow, kTexZizodudLogosPng},
    };
    for (const auto& n : named) {
        EXPECT_EQ(rows[n.row].texture, n.texture) << "row " << n.row;
        EXPECT_TRUE(sameColour(rows[n.row].colour, 0.8f, 0.8f, 0.8f)) << "row " << n.row;
    }
    EXPECT_EQ(rows[kScene1CameraRow].texture, nullptr);

    // Over all rows, 160 + 143 textured pieces plus the five named rows give 308, and rusted is
    // the 160 pieces plus the cube, 161.
    unsigned textured = 0, rusted = 0;
    for (const Scene1Row& row : rows) {
        textured += row.texture != nullptr;
        rusted += row.texture == kTexRustedJpg001;
    }
    EXPECT_EQ(textured, 308u);
    EXPECT_EQ(rusted, 161u);
    EXPECT_STREQ(kTexRustedJpg001, "data\\rusted.jpg.001");
    EXPECT_STREQ(kTexStatek2LayoutCopyPng, "data\\statek2_lYOUT copy.png");
}

TEST(Scene1Catalogue, SmoothRows)
{
    const auto& rows = scene1Catalogue();
    unsigned smooth = 0, textureOnly = 0, smoothOnly = 0, both = 0, neither = 0;
    // smooth counts every row, but the four-way split counts only the piece rows: 191 + 44 smooth
    // pieces plus the sphere give 236, and 259 + 191 + 44 + 49 = 543 piece rows.
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        smooth += rows[k].smooth;
        if (k >= kScene1PieceRows) continue;
        const bool t = rows[k].texture != nullptr, s = rows[k].smooth;
        textureOnly += t && !s;
        smoothOnly += s && !t;
        both += t && s;
        neither += !t && !s;
    }
    EXPECT_EQ(smooth, 236u);
    EXPECT_EQ(textureOnly, 259u);
    EXPECT_EQ(smoothOnly, 191u);
    EXPECT_EQ(both, 44u);
    EXPECT_EQ(neither, 49u);
    EXPECT_TRUE(rows[0].smooth);
    EXPECT_TRUE(rows[542].smooth);  // piece 361
    EXPECT_FALSE(rows[136].smooth);
    EXPECT_FALSE(rows[541].smooth);
    for (unsigned k : {kScene1CameraRow, kScene1CubeRow, kScene1TubaRow, kScene1Plane001Row, kScene1PlaneRow})
        EXPECT_FALSE(rows[k].smooth) << "row " << k;
    EXPECT_TRUE(rows[kScene1SphereRow].smooth);
}

TEST(Scene1Catalogue, Placements)
{
    const auto& rows = scene1Catalogue();
    // Every piece row is unscaled and turned 1.570796 about x, just under pi/2 as a float. Its y
    // rotation is a negative zero, which EXPECT_EQ alone cannot tell from 0, hence signbit.
    for (unsigned k = 0; k < kScene1PieceRows; ++k) {
        const Scene1Placement& p = rows[k].placement;
        EXPECT_FALSE(p.scaled) << "row " << k;
        EXPECT_EQ(p.track[3], 1.570796f) << "row " << k;
        EXPECT_LT(p.track[3], static_cast<float>(M_PI / 2));
        EXPECT_EQ(p.track[4], 0.0f);
        EXPECT_TRUE(std::signbit(p.track[4])) << "row " << k << ": y rotation is a negative zero";
        EXPECT_EQ(p.track[5], 0.0f);
        // Row 418 (piece 856) is the only piece with a nonzero translation, and it is checked
        // after the loop.
        if (k == 418) continue;
        EXPECT_EQ(p.track[0], 0.0f);
        EXPECT_EQ(p.track[1], 0.0f);
        EXPECT_EQ(p.track[2], 0.0f);
    }
    const Scene1Placement& shifted = rows[418].placement;
    EXPECT_EQ(shifted.track[0], -0.080438f);
    EXPECT_EQ(shifted.track[1], -0.021685f);
    EXPECT_EQ(shifted.track[2], 0.01642f);

    struct { unsigned row; float track[6]; float scale[3]; } named[] = {
        {kScene1CubeRow, {0, 0, 0, 0, 0, 0}, {0, 0, 0}},
        {kScene1TubaRow, {-19.618767f, 215.0137f, 84.738235f, -3.375568f, -2.067152f, 1.570798f},
         {7.290639f, 7.290639f, 7.290639f}},
        {kScene1Plane001Row, {-1.306732f, -70.42525f, 12.879522f, -1.511313f, -0.0f, 0}, {26.554504f, 14.431619f, 14.431619f}},
        {kScene1PlaneRow, {1.592002f, 84.84843f, 4.176034f, 1.570797f, -0.0f, 3.134413f}, {36.407413f, 16.58155f, 16.58155f}},
    };
    // memcmp compares bit patterns, so each -0.0f in these tables must match the sign the
    // catalogue stores, and the cube's scale must be all zero bits.
    for (const auto& n : named) {
        const Scene1Placement& p = rows[n.row].placement;
        EXPECT_TRUE(p.scaled);
        EXPECT_EQ(0, std::memcmp(p.track, n.track, sizeof p.track)) << "row " << n.row;  // signs of zeros too
        EXPECT_EQ(0, std::memcmp(p.scale, n.scale, sizeof p.scale)) << "row " << n.row;
    }
    EXPECT_TRUE(rows[kScene1SphereRow].placement.scaled);
    // The sphere's three scale factors are all -60.281464.
    for (float s : rows[kScene1SphereRow].placement.scale) EXPECT_EQ(s, -60.281464f);
    EXPECT_FALSE(rows[kScene1CameraRow].placement.scaled);
}

TEST(Scene1Catalogue, KeyTablesRiseInTimeAndHoldTheFirstPose)
{
    // Column 0 is the key's time, strictly rising from 0.02 to 60 with 33.98 at index 4. Columns 1
    // to 6 of the first two keys are equal, so the pose holds from the first key to the second.
    for (unsigned i = 1; i < kScene1CameraKeys; ++i)
        EXPECT_GT(kScene1CameraFlight[i][0], kScene1CameraFlight[i - 1][0]);
    EXPECT_EQ(kScene1CameraFlight[0][0], 0.02f);
    EXPECT_EQ(kScene1CameraFlight[4][0], 33.98f);
    EXPECT_EQ(kScene1CameraFlight[kScene1CameraKeys - 1][0], 60.0f);
    for (int v = 1; v < 7; ++v) EXPECT_EQ(kScene1CameraFlight[0][v], kScene1CameraFlight[1][v]);

    // The sphere has two keys spanning 0.02 to 60: columns 1 to 3 are equal in both keys, and
    // columns 4 to 6 are zero in the first.
    EXPECT_EQ(kScene1SphereTurn[0][0], 0.02f);
    EXPECT_EQ(kScene1SphereTurn[1][0], 60.0f);
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(kScene1SphereTurn[0][v], kScene1SphereTurn[1][v]);
    for (int v = 4; v <= 6; ++v) EXPECT_EQ(kScene1SphereTurn[0][v], 0.0f);
}

}  // namespace

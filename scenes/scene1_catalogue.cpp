/*
 * Builds, once, the fixed table of Scene1 rows, each carrying a file stem, colour, material group,
 * texture, smoothing and placement. Rows 0 to 541 are the pieces of kPieceRows in order, row 542
 * is piece 361, row 543 is the camera and rows 544 to 548 are the five named objects. A piece's
 * material comes from the first of the gold, rusted, dark, orange, white and red lists that
 * contains it. Scene1::load pairs catalogue[k] with kScene1Meshes[k], so the row order here must
 * match that mesh table. The file also holds the key tables of the camera and sphere tracks.
 */
#include "scenes/scene1_catalogue.h"

#include "scenes/texture_paths.h"

#include <initializer_list>

namespace {

// Inclusive at both ends; a single piece is written {n, n}.
struct Range {
    int first, last;  // every piece number from first to last
};
using Ranges = std::initializer_list<Range>;

// Checks every range, so their order does not matter; an empty list gives false.
bool inRanges(Ranges ranges, int piece)
{
    for (const Range& r : ranges)
        if (r.first <= piece && piece <= r.last) return true;
    return false;
}

// The numbered pieces in build order (rows 0 to 541); numbers outside these ranges have no piece.
constexpr Range kPieceRows[] = {
    {362, 365}, {367, 379}, {383, 383}, {385, 394}, {397, 397}, {403, 433}, {436, 436},
    {442, 472}, {478, 478}, {486, 486}, {494, 494}, {497, 519}, {525, 525}, {529, 529},
    {536, 536}, {544, 736}, {738, 755}, {757, 758}, {762, 762}, {767, 767}, {770, 773},
    {778, 955}, {957, 970}, {973, 973}, {983, 983}, {985, 985}, {993, 999},
};
// Its stem puts the parts the other way, so pieceRow names it separately, and buildCatalogue
// appends it after every kPieceRows piece.
constexpr int kLastRowPiece = 361;  // row 542: the piece whose file names put the parts the other way

// Materials of the pieces, by piece number (the lists name only numbers that have a piece).
const Ranges kGoldPieces = {  // and piece 361
    {362, 363}, {375, 397}, {422, 449}, {469, 494}, {516, 536}, {584, 584}, {590, 590},
    {635, 637}, {657, 664}, {666, 676}, {678, 680}, {695, 696}, {752, 773}, {796, 823},
    {842, 859}, {861, 869}, {967, 985},
};
// Grey with the rusted texture; checked only after gold, so a gold piece never reaches this list.
const Ranges kRustedPieces = {
    {364, 365}, {370, 372}, {374, 374}, {403, 404}, {411, 413}, {416, 421}, {450, 451},
    {458, 460}, {464, 466}, {468, 468}, {497, 498}, {505, 507}, {511, 513}, {515, 515},
    {544, 545}, {552, 554}, {557, 558}, {563, 563}, {565, 570}, {574, 575}, {577, 579},
    {581, 581}, {585, 585}, {587, 589}, {591, 598}, {602, 602}, {606, 607}, {609, 610},
    {614, 614}, {618, 618}, {623, 623}, {625, 634}, {638, 639}, {648, 648}, {665, 665},
    {677, 677}, {681, 686}, {688, 688}, {697, 697}, {706, 706}, {712, 712}, {714, 715},
    {720, 725}, {729, 730}, {732, 733}, {738, 743}, {746, 751}, {778, 778}, {785, 787},
    {791, 795}, {824, 824}, {831, 833}, {837, 841}, {870, 870}, {877, 878}, {881, 882},
    {891, 891}, {952, 958}, {962, 966}, {993, 993},
};
// Dark colour with the layout texture, checked after gold and rusted.
const Ranges kDarkPieces = {
    {367, 369}, {373, 373}, {408, 410}, {414, 415}, {452, 457}, {461, 463}, {467, 467},
    {499, 504}, {508, 510}, {514, 514}, {546, 551}, {555, 556}, {564, 564}, {572, 573},
    {576, 576}, {600, 601}, {604, 605}, {608, 608}, {613, 613}, {615, 615}, {617, 617},
    {619, 619}, {621, 622}, {624, 624}, {640, 647}, {649, 656}, {687, 687}, {689, 694},
    {698, 699}, {701, 705}, {707, 710}, {713, 713}, {716, 719}, {726, 728}, {731, 731},
    {734, 736}, {744, 745}, {779, 784}, {788, 790}, {825, 830}, {834, 836}, {871, 873},
    {879, 880}, {883, 890}, {892, 892}, {922, 922}, {959, 961}, {994, 999},
};
// The gap at 922 is deliberate: piece 922 is in the dark list.
const Ranges kOrangePieces = {{894, 921}, {923, 951}};
// White and red pieces carry no texture.
const Ranges kWhitePieces = {
    {405, 407}, {559, 562}, {580, 580}, {582, 583}, {586, 586}, {700, 700}, {711, 711},
    {860, 860}, {874, 876}, {893, 893},
};
const Ranges kRedPieces = {{571, 571}, {599, 599}, {603, 603}, {611, 612}, {616, 616}, {620, 620}};

// Pieces drawn with smooth normals (besides piece 361 and the sphere).
const Ranges kSmoothPieces = {
    {362, 364}, {375, 378}, {385, 394}, {411, 411}, {413, 413}, {423, 425}, {436, 449},
    {458, 458}, {460, 460}, {471, 494}, {505, 505}, {507, 507}, {516, 519}, {529, 536},
    {558, 558}, {569, 569}, {571, 571}, {574, 574}, {599, 599}, {602, 603}, {606, 606},
    {609, 609}, {611, 612}, {614, 614}, {616, 616}, {618, 618}, {620, 620}, {623, 623},
    {625, 625}, {630, 634}, {657, 664}, {666, 682}, {684, 684}, {686, 686}, {689, 696},
    {741, 741}, {743, 743}, {752, 773}, {785, 785}, {787, 787}, {796, 797}, {799, 823},
    {831, 831}, {833, 833}, {845, 859}, {861, 869}, {880, 880}, {891, 891}, {894, 906},
    {908, 921}, {923, 926}, {928, 939}, {943, 951}, {954, 955}, {958, 958}, {969, 985},
};

// Red, green, blue.
constexpr Scene1Colour kGold = {0.8f, 0.640886f, 0.0f};
constexpr Scene1Colour kGrey = {0.8f, 0.8f, 0.8f};
constexpr Scene1Colour kDark = {0.002867f, 0.003921f, 0.011088f};
constexpr Scene1Colour kOrange = {0.8f, 0.479047f, 0.0f};
constexpr Scene1Colour kWhite = {1.0f, 1.0f, 1.0f};
constexpr Scene1Colour kRed = {0.8f, 0.0f, 0.0f};
// Given only to the camera row.
constexpr Scene1Colour kNoColour = {0.0f, 0.0f, 0.0f};

// Every piece stands at the origin, turned by the float 1.570796 (just below pi/2) about x; the
// y rotation is a negative zero.
constexpr Scene1Placement kPiecePlacement = {{0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, false, {1, 1, 1}};
// Piece 856 is gold and smooth like its neighbours, but stands at this offset instead of the
// origin.
constexpr int kShiftedPiece = 856;
constexpr Scene1Placement kShiftedPiecePlacement = {
    {-0.080438f, -0.021685f, 0.01642f, 1.570796f, -0.0f, 0.0f}, false, {1, 1, 1}};

// scaled is true, so Scene1::load writes a scale of zero on every axis.
constexpr Scene1Placement kCubePlacement = {{0, 0, 0, 0, 0, 0}, true, {0, 0, 0}};
// Scene1::load takes the sphere's tracks from kScene1SphereTurn; the scale is written because
// scaled is true, the same on every axis.
constexpr Scene1Placement kSpherePlacement = {{0, 0, 0, 0, 0, 0}, true, {-60.281464f, -60.281464f, -60.281464f}};
constexpr Scene1Placement kTubaPlacement = {
    {-19.618767f, 215.0137f, 84.738235f, -3.375568f, -2.067152f, 1.570798f}, true,
    {7.290639f, 7.290639f, 7.290639f}};
// The two planes are scaled more along x than along y and z.
constexpr Scene1Placement kPlane001Placement = {
    {-1.306732f, -70.42525f, 12.879522f, -1.511313f, -0.0f, 0.0f}, true, {26.554504f, 14.431619f, 14.431619f}};
constexpr Scene1Placement kPlanePlacement = {
    {1.592002f, 84.84843f, 4.176034f, 1.570797f, -0.0f, 3.134413f}, true, {36.407413f, 16.58155f, 16.58155f}};
// Scene1::load takes the camera's tracks from kScene1CameraFlight.
constexpr Scene1Placement kCameraPlacement = {{0, 0, 0, 0, 0, 0}, false, {1, 1, 1}};

// The piece number is appended: piece 362 gives a stem ending "polySurface362", and Scene1::load
// adds "_vertices.dat" and "_uv.dat".
const char kPieceStem[] = "data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface";

// The checks run in a fixed order and the first list that matches decides. For example, piece 373
// misses gold (375 onward) and rusted (370 to 372, 374), so it is dark. A piece in no list keeps
// group Other and the colour and texture of the value-initialised row.
Scene1Row pieceRow(int piece)
{
    Scene1Row row{};
    row.piece = piece;
    // Only piece 361 uses this fixed stem; every other piece is kPieceStem plus its number.
    row.stem = piece == kLastRowPiece
                   ? "data\\s1\\__zovuv_polySurface361__zovuv__D_RUVE_polySurface1"
                   : kPieceStem + std::to_string(piece);
    row.group = Scene1Group::Other;
    if (piece == kLastRowPiece || inRanges(kGoldPieces, piece)) {
        row.colour = kGold;
        row.group = Scene1Group::Gold;
    } else if (inRanges(kRustedPieces, piece)) {
        row.colour = kGrey;
        row.texture = kTexRustedJpg001;
        row.group = Scene1Group::Rusted;
    } else if (inRanges(kDarkPieces, piece)) {
        row.colour = kDark;
        row.texture = kTexStatek2LayoutCopyPng;
        row.group = Scene1Group::Dark;
    } else if (inRanges(kOrangePieces, piece)) {
        row.colour = kOrange;
        row.group = Scene1Group::Orange;
    } else if (inRanges(kWhitePieces, piece)) {
        row.colour = kWhite;
        row.group = Scene1Group::White;
    } else if (inRanges(kRedPieces, piece)) {
        row.colour = kRed;
        row.group = Scene1Group::Red;
    }
    // For example, piece 856 is in range 845 to 859, so it is smooth and also gold, from range 842
    // to 859.
    row.smooth = piece == kLastRowPiece || inRanges(kSmoothPieces, piece);
    // Every other piece uses the shared origin placement.
    row.placement = piece == kShiftedPiece ? kShiftedPiecePlacement : kPiecePlacement;
    return row;
}

// Each named object is grey. Its piece number stays as value-initialised, since only pieceRow sets
// one.
Scene1Row namedRow(const char* stem, const char* texture, Scene1Group group, bool smooth,
                   const Scene1Placement& placement)
{
    Scene1Row row{};
    row.stem = stem;
    row.colour = kGrey;
    row.group = group;
    row.texture = texture;
    row.smooth = smooth;
    row.placement = placement;
    return row;
}

// k counts the rows written: 542 from kPieceRows, then piece 361, the camera and five named
// objects, 549 in all.
std::array<Scene1Row, kScene1Rows> buildCatalogue()
{
    std::array<Scene1Row, kScene1Rows> rows{};
    unsigned k = 0;
    for (const Range& r : kPieceRows)
        for (int piece = r.first; piece <= r.last; ++piece) rows[k++] = pieceRow(piece);
    // Piece 361 comes last among the pieces, at row 542, after all the range pieces.
    rows[k++] = pieceRow(kLastRowPiece);

    // The camera row has no stem, texture or smoothing. It lands at index 543, and Scene1::load
    // gives the camera row no geometry.
    Scene1Row camera{};
    camera.colour = kNoColour;
    camera.group = Scene1Group::Other;
    camera.placement = kCameraPlacement;
    rows[k++] = camera;

    // The cube shares the rusted texture and group with the rusted pieces.
    rows[k++] = namedRow("data\\s1\\_Cube", kTexRustedJpg001, Scene1Group::Rusted, false, kCubePlacement);
    rows[k++] = namedRow("data\\s1\\_Sphere.001", kTexPlanetPhobosJpg, Scene1Group::Other, true, kSpherePlacement);
    rows[k++] = namedRow("data\\s1\\_tuba", kTexCzesciJpg, Scene1Group::Other, false, kTubaPlacement);
    rows[k++] = namedRow("data\\s1\\_Plane.001", kTexWrak2Png, Scene1Group::Other, false, kPlane001Placement);
    rows[k++] = namedRow("data\\s1\\_Plane", kTexZizodudLogosPng, Scene1Group::Other, false, kPlanePlacement);
    return rows;
}

}  // namespace

const std::array<Scene1Row, kScene1Rows>& scene1Catalogue()
{
    // A function-local static, built on the first call and returned on every later call; C++11
    // makes its initialisation happen once, even with concurrent first calls.
    static const std::array<Scene1Row, kScene1Rows> rows = buildCatalogue();
    return rows;
}

// The camera flight over the scene's minute. The first two keys hold the same pose; the key
// times 0.02 and 33.98 are meant as they stand.
const float kScene1CameraFlight[kScene1CameraKeys][7] = {
    {0.02f, 0.612671f, -43.38384f, 31.237816f, 1.651901f, 9e-06f, 6.299078f},
    {10.0f, 0.612671f, -43.38384f, 31.237816f, 1.651901f, 9e-06f, 6.299078f},
    {20.0f, 1.241883f, -82.965805f, 28.019869f, 1.651933f, -5e-05f, 6.299063f},
    {28.0f, 0.942221f, -66.11088f, 36.98206f, 1.044664f, -9e-06f, 6.30017f},
    {33.98f, -8.96209f, -37.15546f, 22.724077f, 1.13868f, 2e-06f, 6.019241f},
    {40.0f, 1.343892f, -26.024178f, 10.652689f, 1.66424f, 8e-06f, 9.424782f},
    {42.0f, 1.069403f, 150.13101f, -3.525105f, 1.687402f, 5e-06f, 9.424848f},
    {50.0f, 1.49648f, 169.1834f, -1.446154f, 1.596316f, 9e-06f, 9.430468f},
    {52.0f, 107.80033f, 426.723f, 104.46751f, 1.423498f, 2e-06f, 9.219536f},
    {54.0f, 14.713417f, 756.34674f, 378.51172f, 1.19255f, 6.9e-05f, 9.456462f},
    {56.0f, -92.58567f, 1191.1052f, 650.7443f, 1.192989f, 6.5e-05f, 9.471217f},
    {58.0f, -120.7332f, 1600.2019f, 912.04083f, 1.193841f, 5.6e-05f, 9.478543f},
    {60.0f, -103.001656f, 1803.0269f, 1020.70557f, 1.194356f, 3.8e-05f, 7.906852f},
};

// The sphere stays in place and turns over the minute.
const float kScene1SphereTurn[kScene1SphereKeys][7] = {
    {0.02f, 7.075066f, -144.05255f, 12.161386f, 0.0f, 0.0f, 0.0f},
    {60.0f, 7.075066f, -144.05255f, 12.161386f, -3.458956f, 0.634824f, 4.206578f},
};

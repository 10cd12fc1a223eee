// Scene3: the hull, its pieces and their explosion.
// The key tables of the models that move, then one row per model in creation order.

#include "scenes/content_scene.h"
#include "scenes/texture_paths.h"

#include "content_tables.h"

namespace {

const TrackKey kScene3CameraKeys[18] = {
    {0.02f, {152.09537f, -682.06476f, 165.91191f, 1.360214f, -0.000014f, 0.221989f}},
    {10.0f, {64.380585f, -293.44064f, 80.75503f, 1.36022f, -0.000014f, 0.22199f}},
    {20.0f, {-32.252594f, -63.199463f, 18.489498f, 1.568624f, -0.000006f, -0.492629f}},
    {20.02f, {30.863432f, -63.25848f, 18.47206f, 1.580609f, -0.000004f, -0.075647f}},
    {23.0f, {25.430489f, -42.150524f, 19.54995f, 1.67853f, 0.000006f, -1.980939f}},
    {23.02f, {25.430489f, -42.150524f, 19.54995f, 1.359145f, 0.000004f, 0.717182f}},
    {26.0f, {8.660156f, -38.553688f, 17.06473f, 1.358307f, 0.000002f, 0.094118f}},
    {26.02f, {-6.187385f, -5.883387f, 13.713381f, 1.307386f, 0.000001f, 0.704189f}},
    {30.0f, {-18.89676f, 15.861824f, 16.012346f, 1.622541f, -0.000004f, 0.462942f}},
    {30.02f, {-18.89676f, 15.861824f, 16.012346f, 1.594163f, 0.000006f, -1.713371f}},
    {33.0f, {-13.519109f, 49.891346f, 16.012754f, 1.594175f, 0.000012f, -1.779338f}},
    {33.02f, {-13.519109f, 49.891346f, 16.012754f, 0.396609f, 0.00001f, -1.779342f}},
    {36.0f, {-12.787897f, 66.81687f, 33.922832f, 1.142151f, 0.000005f, -3.509413f}},
    {40.0f, {-3.814705f, 69.07801f, 38.640984f, 2.546191f, -0.000091f, -3.201397f}},
    {48.0f, {-3.814705f, 69.07801f, 38.640984f, 1.339146f, -0.000181f, -6.431848f}},
    {60.0f, {-44.4695f, -255.76448f, 121.11243f, 1.131539f, -0.00001f, -6.430265f}},
    {64.0f, {-18.494328f, -259.0803f, 122.287315f, 1.128755f, -0.000011f, -6.304552f}},
    {68.0f, {155.88892f, -183.67213f, 122.28927f, 1.128763f, -0.00001f, -5.502832f}},
};

// Keys of row 2 (ruve), which passes the count 6 with this table, so the two must change together.
// Times start at 0.02 like the camera's but end at 64.0, four units before the camera's last key.
// The fourth value is 1.570796 at every key and the last two are zero at every key; some are
// written -0.0f, which compares equal to 0.0f. So only the first three values vary, from y =
// 554.62836 at the first key down to -5.796204 at 36.0. Keys 36.0 and 40.0 carry the same first
// three values, (3.202426, -5.796204, 121.477615).
const TrackKey kScene3RuveKeys[6] = {
    {0.02f, {0.0f, 554.62836f, 121.477554f, 1.570796f, -0.0f, 0.0f}},
    {36.0f, {3.202426f, -5.796204f, 121.477615f, 1.570796f, 0.0f, 0.0f}},
    {40.0f, {3.202426f, -5.796204f, 121.477615f, 1.570796f, -0.0f, 0.0f}},
    {48.0f, {3.202424f, 153.28131f, -1.218964f, 1.570796f, -0.0f, 0.0f}},
    {60.0f, {-6.784507f, -57.157608f, 5.914558f, 1.570796f, 0.0f, 0.0f}},
    {64.0f, {-9.416716f, -204.33511f, 121.22113f, 1.570796f, -0.0f, 0.0f}},
};

// Each row holds a name (nullptr only for the camera), a value that is non-zero exactly on rows
// flagged kExploding (50.0 to 58.7), vertex and triangle counts (the Cube has 8 and 12), an RGB
// colour, a texture constant's address or nullptr, flags combined with | (as in kWireframe |
// kShortUV), six constant values, a key table and its count, and a scale of (1, 1, 1). Only rows 0
// and 2 point to key tables. Only Icosphere, Plane and polySurface554 have non-zero first values,
// and Icosphere and Plane share the same position and colour.
const ContentModel kScene3Models[126] = {
    // 0 camera
    {nullptr, 0.0f, 0, 0, {0.0f, 0.0f, 0.0f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, kScene3CameraKeys, 18, {1.0f, 1.0f, 1.0f}},
    // 1 Cube
    {"Cube", 0.0f, 8, 12, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kShortUV,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 2 ruve
    {"ruve", 0.0f, 44882, 85950, {0.8f, 0.8f, 0.8f}, &kTexRustedJpg, 0,
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, kScene3RuveKeys, 6, {1.0f, 1.0f, 1.0f}},
    // 3 Icosphere
    {"Icosphere", 0.0f, 42, 80, {0.8f, 0.106524f, 0.0f}, nullptr, kWireframe | kShortUV,
     {1.735232f, -8.078266f, 6.17377f, 0.0f, 0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 4 pCube24
    {"pCube24", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 5 pCube25
    {"pCube25", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 6 pCube26
    {"pCube26", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 7 pCube27
    {"pCube27", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 8 pCube28
    {"pCube28", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 9 pCube29
    {"pCube29", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 10 pCube30
    {"pCube30", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 11 pCube31
    {"pCube31", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 12 pCube32
    {"pCube32", 0.0f, 8, 10, {0.0f, 0.8f, 0.051516f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 13 Plane
    {"Plane", 0.0f, 1156, 2178, {0.8f, 0.106524f, 0.0f}, nullptr, kShortUV,
     {1.735232f, -8.078266f, 6.17377f, 0.0f, 0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 14 polySurface1000
    {"polySurface1000", 58.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 15 polySurface1001
    {"polySurface1001", 58.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 16 polySurface1002
    {"polySurface1002", 58.7f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 17 polySurface1003
    {"polySurface1003", 56.8f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 18 polySurface1004
    {"polySurface1004", 0.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 19 polySurface1005
    {"polySurface1005", 0.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 20 polySurface1006
    {"polySurface1006", 0.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 21 polySurface1007
    {"polySurface1007", 55.9f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 22 polySurface1008
    {"polySurface1008", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 23 polySurface1009
    {"polySurface1009", 58.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 24 polySurface1010
    {"polySurface1010", 58.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 25 polySurface1011
    {"polySurface1011", 56.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 26 polySurface1012
    {"polySurface1012", 55.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 27 polySurface1013
    {"polySurface1013", 0.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 28 polySurface1014
    {"polySurface1014", 54.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 29 polySurface1015
    {"polySurface1015", 55.2f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 30 polySurface1016
    {"polySurface1016", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 31 polySurface1017
    {"polySurface1017", 54.7f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 32 polySurface1018
    {"polySurface1018", 50.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 33 polySurface1019
    {"polySurface1019", 58.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 34 polySurface1020
    {"polySurface1020", 58.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 35 polySurface1021
    {"polySurface1021", 50.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 36 polySurface1022
    {"polySurface1022", 52.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 37 polySurface1023
    {"polySurface1023", 56.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 38 polySurface1024
    {"polySurface1024", 52.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 39 polySurface1039
    {"polySurface1039", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 40 polySurface1040
    {"polySurface1040", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 41 polySurface1041
    {"polySurface1041", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 42 polySurface1042
    {"polySurface1042", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 43 polySurface1050
    {"polySurface1050", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 44 polySurface1051
    {"polySurface1051", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 45 polySurface1052
    {"polySurface1052", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 46 polySurface1053
    {"polySurface1053", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 47 polySurface1054
    {"polySurface1054", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 48 polySurface1055
    {"polySurface1055", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 49 polySurface1056
    {"polySurface1056", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 50 polySurface1057
    {"polySurface1057", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 51 polySurface1058
    {"polySurface1058", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 52 polySurface1059
    {"polySurface1059", 0.0f, 98, 88, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 53 polySurface1060
    {"polySurface1060", 0.0f, 98, 88, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 54 polySurface1061
    {"polySurface1061", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 55 polySurface1062
    {"polySurface1062", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 56 polySurface1063
    {"polySurface1063", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 57 polySurface1064
    {"polySurface1064", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 58 polySurface1065
    {"polySurface1065", 55.3f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 59 polySurface1066
    {"polySurface1066", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 60 polySurface1067
    {"polySurface1067", 0.0f, 6576, 11508, {0.02304f, 0.0f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 61 polySurface1068
    {"polySurface1068", 0.0f, 6576, 11508, {0.02304f, 0.0f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 62 polySurface1069
    {"polySurface1069", 0.0f, 6576, 11508, {0.02304f, 0.0f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 63 polySurface1070
    {"polySurface1070", 0.0f, 6576, 11508, {0.02304f, 0.0f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 64 polySurface2_polySurface1043
    {"polySurface2_polySurface1043", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 65 polySurface2_polySurface1044
    {"polySurface2_polySurface1044", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 66 polySurface2_polySurface1045
    {"polySurface2_polySurface1045", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 67 polySurface2_polySurface1046
    {"polySurface2_polySurface1046", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 68 polySurface2_polySurface1047
    {"polySurface2_polySurface1047", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 69 polySurface2_polySurface1048
    {"polySurface2_polySurface1048", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 70 polySurface2_polySurface1049
    {"polySurface2_polySurface1049", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 71 polySurface2_polySurface528_polySurface534
    {"polySurface2_polySurface528_polySurface534", 0.0f, 56, 44, {1.0f, 1.0f, 1.0f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 72 polySurface2_polySurface531
    {"polySurface2_polySurface531", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 73 polySurface2_polySurface535
    {"polySurface2_polySurface535", 0.0f, 28, 22, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 74 polySurface2_polySurface536
    {"polySurface2_polySurface536", 0.0f, 28, 22, {1.0f, 1.0f, 1.0f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 75 polySurface2_polySurface537
    {"polySurface2_polySurface537", 0.0f, 38, 40, {1.0f, 1.0f, 1.0f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 76 polySurface264
    {"polySurface264", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 77 polySurface395
    {"polySurface395", 56.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 78 polySurface526
    {"polySurface526", 0.0f, 1108, 1656, {1.0f, 1.0f, 1.0f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 79 polySurface541
    {"polySurface541", 0.0f, 98, 88, {0.0f, 0.070685f, 0.08714f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 80 polySurface542
    {"polySurface542", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 81 polySurface545_polySurface546
    {"polySurface545_polySurface546", 0.0f, 336, 264, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 82 polySurface551
    {"polySurface551", 56.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 83 polySurface552
    {"polySurface552", 56.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 84 polySurface553
    {"polySurface553", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 85 polySurface554
    {"polySurface554", 0.0f, 98, 88, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {-0.056155f, 0.078356f, 1.043917f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 86 polySurface555
    {"polySurface555", 0.0f, 98, 88, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 87 polySurface556
    {"polySurface556", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 88 polySurface557
    {"polySurface557", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 89 polySurface558
    {"polySurface558", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 90 polySurface559
    {"polySurface559", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 91 polySurface560
    {"polySurface560", 0.0f, 168, 132, {0.064898f, 0.11513f, 0.190178f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 92 polySurface561
    {"polySurface561", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 93 polySurface562
    {"polySurface562", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 94 polySurface563
    {"polySurface563", 0.0f, 84, 66, {0.329577f, 0.541507f, 0.8f}, nullptr, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 95 polySurface969
    {"polySurface969", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 96 polySurface970
    {"polySurface970", 55.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 97 polySurface971
    {"polySurface971", 55.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 98 polySurface972
    {"polySurface972", 55.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 99 polySurface973
    {"polySurface973", 55.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 100 polySurface974
    {"polySurface974", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 101 polySurface975
    {"polySurface975", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 102 polySurface976
    {"polySurface976", 55.8f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 103 polySurface977
    {"polySurface977", 55.9f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 104 polySurface978
    {"polySurface978", 55.5f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 105 polySurface979
    {"polySurface979", 55.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 106 polySurface980
    {"polySurface980", 0.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, 0,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 107 polySurface981
    {"polySurface981", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 108 polySurface982
    {"polySurface982", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 109 polySurface983
    {"polySurface983", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 110 polySurface984
    {"polySurface984", 58.0f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 111 polySurface985
    {"polySurface985", 58.5f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 112 polySurface986
    {"polySurface986", 58.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 113 polySurface987
    {"polySurface987", 58.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 114 polySurface988
    {"polySurface988", 58.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 115 polySurface989
    {"polySurface989", 55.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 116 polySurface990
    {"polySurface990", 55.1f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 117 polySurface991
    {"polySurface991", 54.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 118 polySurface992
    {"polySurface992", 54.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 119 polySurface993
    {"polySurface993", 55.1f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 120 polySurface994
    {"polySurface994", 54.0f, 3318, 4960, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 121 polySurface995
    {"polySurface995", 56.3f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 122 polySurface996
    {"polySurface996", 56.1f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 123 polySurface997
    {"polySurface997", 56.0f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 124 polySurface998
    {"polySurface998", 56.7f, 1108, 1656, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
    // 125 polySurface999
    {"polySurface999", 58.6f, 1102, 1648, {0.8f, 0.8f, 0.8f}, &kTexBlachaJpeg, kExploding,
     {0.0f, 0.0f, 0.0f, 1.570796f, -0.0f, 0.0f}, nullptr, 0, {1.0f, 1.0f, 1.0f}},
};

}  // namespace

// This is the only name the file exports. The key and model tables above sit in an anonymous
// namespace, so other files reach them only through this object, which Scene3::load passes to
// loadContentScene. It combines the "data\s3\_" prefix (written with escaped backslashes), the
// number 132, the 126 model rows and kScene3Meshes from content_tables.h. The row count 126
// appears here a second time and must stay equal to the size of kScene3Models; a smaller array
// bound would let the rows beyond it be zero-filled without any compile error.
const ContentScene kScene3Content = {"data\\s3\\_", 132, kScene3Models, 126, kScene3Meshes, false};

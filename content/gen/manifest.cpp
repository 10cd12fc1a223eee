/*
 * Holds the fixed lists of the content pack: each picture's program path, format and size, the
 * stated vertex and face counts of some meshes, and the mapping of program paths to this file
 * system. imageManifest builds a new vector on each call. fixedCounts builds its table once and
 * returns a reference to it. Paths keep the program's spelling, backslashes included, and
 * nativeRelative turns them into '/'-separated paths when a file is written or looked up.
 */
#include "content/gen/manifest.h"

namespace content {

std::vector<ImageFile> imageManifest() {
    // Entries are {path, kind, width, height}. The kind is given per entry, not read from the
    // extension, so names ending in .001 still get PNG or JPEG.
    const ImageKind P = ImageKind::Png, J = ImageKind::Jpeg;
    return {
        {"data\\skybox\\back.png", P, 512, 512},
        {"data\\skybox\\down.png", P, 512, 512},
        {"data\\skybox\\front.png", P, 512, 512},
        {"data\\skybox\\left.png", P, 512, 512},
        {"data\\skybox\\right.png", P, 512, 512},
        {"data\\skybox\\up.png", P, 512, 512},
        {"data\\loading.png", P, 1024, 512},
        {"data/rysunek_ural.png", P, 1024, 768},
        {"data\\white.dds", ImageKind::Dds, 4, 4},
        {"data\\rusted2.jpg", J, 512, 512},
        {"data\\rusted.jpg.001", J, 512, 512},
        {"data\\rusted.jpg", J, 512, 512},
        {"data\\statek2_lYOUT copy.png", P, 512, 512},
        {"data\\planet_phobos.jpg", J, 1024, 512},
        {"data\\czesci.jpg", J, 512, 512},
        {"data\\wrak2.png", P, 1024, 512},
        {"data\\zizodud logos.png", P, 1024, 512},
        {"data\\czesci_planeta2.jpg", J, 512, 512},
        {"data\\czesci_planeta.jpg.001", J, 512, 512},
        {"data\\czesci_planeta.jpg", J, 512, 512},
        {"data\\planet_Telos1200.png", P, 1024, 512},
        {"data\\PlanetA_Avalon2.jpg", J, 1024, 512},
        {"data\\planet_rock.jpg", J, 1024, 512},
        {"data\\pl6.png", P, 1024, 512},
        {"data\\sun.jpg", J, 512, 256},
        {"data\\kredyty_2.png", P, 1024, 512},
        {"data\\kredyty_1.png.001", P, 1024, 512},
        {"data\\DREAMS.png", P, 1024, 512},
        {"data\\blacha.jpeg", J, 512, 512},
    };
}

}  // namespace content

namespace content {

const std::vector<FixedCount>& fixedCounts() {
    // A function-local static, built on the first call and shared by later ones. The rows from the
    // included .inc file come first, then the rows listed here, each {stem, V, F}.
    static const std::vector<FixedCount> counts = {
#include "content/gen/fixed_counts.inc"
        {"data\\s\\_Cube", 8, 12},
        {"data\\s1\\_Cube", 8, 12},
        {"data\\s1\\_Sphere.001", 482, 960},
        {"data\\s1\\_tuba", 32448, 60736},
        {"data\\s1\\_Plane.001", 4, 2},
        {"data\\s1\\_Plane", 4, 2},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface362", 54, 96},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface559", 4, 2},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface681", 584, 1164},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface682", 584, 1164},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface856", 55, 102},
        {"data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface999", 58, 112},
        {"data\\s1\\__zovuv_polySurface361__zovuv__D_RUVE_polySurface1", 54, 96},
    };
    return counts;
}

// Copies the path and replaces only backslashes: "data\\s1\\_Cube" becomes "data/s1/_Cube".
// Spaces, dots and any '/' already present are left as they are.
std::string nativeRelative(const std::string& p) {
    std::string s = p;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

}  // namespace content

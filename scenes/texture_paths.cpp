/*
 * One pointer constant per texture file of the content scenes, each a relative path under data
 * with backslash separators. The header's extern declarations, included here, give these
 * namespace-scope const definitions external linkage; without them each would be local to this
 * file.
 */
#include "scenes/texture_paths.h"

// kTexRustedJpg001 and kTexRustedJpg name distinct files and are distinct pointers, so they never
// share a cache entry.
const char* const kTexRustedJpg001 = "data\\rusted.jpg.001";
const char* const kTexStatek2LayoutCopyPng = "data\\statek2_lYOUT copy.png";
const char* const kTexWrak2Png = "data\\wrak2.png";
const char* const kTexZizodudLogosPng = "data\\zizodud logos.png";
const char* const kTexPlanetPhobosJpg = "data\\planet_phobos.jpg";
const char* const kTexCzesciJpg = "data\\czesci.jpg";
const char* const kTexRustedJpg = "data\\rusted.jpg";
const char* const kTexKredyty2Png = "data\\kredyty_2.png";
const char* const kTexCzesciPlaneta2Jpg = "data\\czesci_planeta2.jpg";
const char* const kTexCzesciPlanetaJpg001 = "data\\czesci_planeta.jpg.001";
const char* const kTexCzesciPlanetaJpg = "data\\czesci_planeta.jpg";
const char* const kTexPlanetTelos1200Png = "data\\planet_Telos1200.png";
const char* const kTexPlanetAAvalon2Jpg = "data\\PlanetA_Avalon2.jpg";
const char* const kTexPlanetRockJpg = "data\\planet_rock.jpg";
const char* const kTexPl6Png = "data\\pl6.png";
const char* const kTexSunJpg = "data\\sun.jpg";
const char* const kTexKredyty1Png001 = "data\\kredyty_1.png.001";
const char* const kTexDreamsPng = "data\\DREAMS.png";
const char* const kTexBlachaJpeg = "data\\blacha.jpeg";

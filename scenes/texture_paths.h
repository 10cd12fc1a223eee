#pragma once

// Texture paths of the content scenes. The texture cache tells textures apart by the
// identity of the path pointer, so every model of every scene that names an image uses
// the one constant below for it: each image file is then opened once and held in one
// cache slot, however many models and scenes draw with it.

// Scene1
extern const char* const kTexRustedJpg001;          // "data\rusted.jpg.001"
extern const char* const kTexStatek2LayoutCopyPng;  // "data\statek2_lYOUT copy.png"
extern const char* const kTexWrak2Png;              // "data\wrak2.png"
extern const char* const kTexZizodudLogosPng;       // "data\zizodud logos.png"

// Scene1 and Scene4
extern const char* const kTexPlanetPhobosJpg;       // "data\planet_phobos.jpg"

// Scene1, Scene2 and Scene4
extern const char* const kTexCzesciJpg;             // "data\czesci.jpg"

// Scene2, Scene3 and Scene4
extern const char* const kTexRustedJpg;             // "data\rusted.jpg"

// Scene2 and Scene4
extern const char* const kTexKredyty2Png;           // "data\kredyty_2.png"

// Scene2
extern const char* const kTexCzesciPlaneta2Jpg;     // "data\czesci_planeta2.jpg"
extern const char* const kTexCzesciPlanetaJpg001;   // "data\czesci_planeta.jpg.001"
extern const char* const kTexCzesciPlanetaJpg;      // "data\czesci_planeta.jpg"
extern const char* const kTexPlanetTelos1200Png;    // "data\planet_Telos1200.png"
extern const char* const kTexPlanetAAvalon2Jpg;     // "data\PlanetA_Avalon2.jpg"
extern const char* const kTexPlanetRockJpg;         // "data\planet_rock.jpg"
extern const char* const kTexPl6Png;                // "data\pl6.png"
extern const char* const kTexSunJpg;                // "data\sun.jpg"
extern const char* const kTexKredyty1Png001;        // "data\kredyty_1.png.001"
extern const char* const kTexDreamsPng;             // "data\DREAMS.png"

// Scene3
extern const char* const kTexBlachaJpeg;            // "data\blacha.jpeg"

#pragma once
// The single owner of the textures read from image files. Keys are path pointers, compared by
// identity; callers pass texts that live for the whole process.
#include "platform/gfx/d3d11.h"

bool fileExists(const char* path);

class TextureCache
{
public:
    static constexpr int kSlots = 1600;

    TextureCache();

    static TextureCache* getInstance();

    // The view for path (NULL means "data\white.dds"), read on the first request of the pointer.
    // A file that does not open gives a view of "data\white.dds"; a file the image loader cannot
    // read gives NULL, now and on every later request; both are warned about on stderr once per
    // file, as is a missing "data\white.dds". Throws a new Exception with "out of memory for
    // textures" when a new key finds every slot taken.
    ID3D11ShaderResourceView* getFileTexture(const char* path);

    // Generated textures (texgen/): the view of slot index (0 to kSlots - 1), its image computed on
    // the first request and kept; NULL when the slot has no view.
    ID3D11ShaderResourceView* getGeneratedTexture(int index);
    void generateTexture(int index);
    // Generators on the 2048 x 2048 scratch image m_pixels.
    void fill(unsigned value);
    void addBlob(float x, float y, int value, int radius);
    void blobField();
    void valueNoise(unsigned short octaves, unsigned short base);
    static unsigned mandelbrotIterations(double cx, double cy);
    // Takes seven 32-bit values and does nothing; nothing calls it.
    void generateNothing(int, int, int, int, int, int, int);

    ID3D11ShaderResourceView* m_file_views[kSlots];
    const char* m_file_paths[kSlots];
    ID3D11ShaderResourceView* m_generated_views[kSlots];
    unsigned* m_pixels;
};

extern TextureCache* g_textureCache;

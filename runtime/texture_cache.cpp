// The file texture cache.
#include "runtime/texture_cache.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "model/exception.h"
#include "platform/diagnostics.h"
#include "platform/gfx/d3dx11.h"
#include "platform/gfx/image_file.h"
#include "platform/path.h"
#include "runtime/renderer.h"

// The one cache, made by the first getInstance call and NULL until then.
TextureCache* g_textureCache = NULL;

// The fallback image, and the key of every NULL request.
static const char* const kWhiteTexture = "data\\white.dds";

// Existence is tested by opening for binary read, so a file that exists but cannot be opened
// counts as missing. On failure nothing runs after the open, so errno still holds the open's error
// when getFileTexture reads it.
bool fileExists(const char* path)
{
    FILE* f = openFile(path, "rb");
    if (f)
    {
        fclose(f);
        return true;
    }
    return false;
}

// getFileTexture relies on every path starting NULL: the first NULL path marks the end of the
// taken slots.
TextureCache::TextureCache()
{
    for (int i = 0; i < kSlots; i++)
        m_generated_views[i] = NULL;
    m_pixels = NULL;
    for (int i = 0; i < kSlots; i++)
    {
        m_file_views[i] = NULL;
        m_file_paths[i] = NULL;
    }
}

// Every later call returns the same pointer.
TextureCache* TextureCache::getInstance()
{
    if (g_textureCache == NULL)
        g_textureCache = new TextureCache();
    return g_textureCache;
}

ID3D11ShaderResourceView* TextureCache::getFileTexture(const char* path)
{
    // NULL and the kWhiteTexture pointer are one key, so both share one slot.
    if (path == NULL)
        path = kWhiteTexture;

    // Keys are pointers: a known key costs pointer comparisons only. Taken slots are 0 to n - 1,
    // so the first free slot ends the search.
    int j = 0;
    for (; j < kSlots && m_file_paths[j] != NULL; j++)
        if (m_file_paths[j] == path)
            return m_file_views[j];
    if (j == kSlots)
        throw new Exception("out of memory for textures");

    const char* file = path;
    if (!fileExists(path))
    {
        // Read before anything else, since building the warning text could change errno.
        const int error = errno;
        file = kWhiteTexture;
        // Compared by text: when the missing file is the fallback itself, no warning is given
        // here; the failed load below warns for it instead.
        if (std::strcmp(path, kWhiteTexture) != 0)
            warnOncePerFile(path, std::string(std::strerror(error)) + "; " + kWhiteTexture + " is used instead");
    }
    // Slot j is still NULL from construction, so a failed load leaves it NULL.
    D3DX11CreateShaderResourceViewFromFileA(g_device, file, NULL, NULL, &m_file_views[j], NULL);
    if (m_file_views[j] == NULL)
    {
        const std::string reason = gfx::lastImageFileError().empty() ? "not read" : gfx::lastImageFileError();
        // This compares pointers: it is true for a missing file, a NULL request or the
        // kWhiteTexture constant, but not for another copy of the same text.
        warnOncePerFile(file, reason + (file == kWhiteTexture ? "; models that use it have no texture and may not show"
                                                              : "; its texture slot stays empty"));
    }
    // The key is stored even when the view is NULL, so the file is not read again: later requests
    // get the NULL from the search loop.
    m_file_paths[j] = path;
    return m_file_views[j];
}

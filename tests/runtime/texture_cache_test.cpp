// The file texture cache: keys by pointer identity, the fallback image, unreadable files, the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/exception.h"
#include "runtime/texture_cache.h"
#include "runtime_fixture.h"

using namespace fixture;

namespace {

int takenSlots(const TextureCache& cache)
{
    int n = 0;
    while (n < TextureCache::kSlots && cache.m_file_paths[n])
        n++;
    return n;
}

}  // namespace

TEST(TextureCache, KeysArePointersAndNullIsTheWhiteImage)
{
    createRendererOnce();
    writePng("data/a.png", 4, 4, 10, 20, 30);

    TextureCache cache;
    static const char* const kA = "data/a.png";
    static const char kAgain[] = "data/a.png";  // equal text, another pointer
    static const char kWhite[] = "data\\white.dds";

    ID3D11ShaderResourceView* a = cache.getFileTexture(kA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.getFileTexture(kA), a);
    EXPECT_EQ(takenSlots(cache), 1);

    ID3D11ShaderResourceView* again = cache.getFileTexture(kAgain);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, a);
    EXPECT_EQ(takenSlots(cache), 2);

    ID3D11ShaderResourceView* none = cache.getFileTexture(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(cache.getFileTexture(nullptr), none);
    EXPECT_EQ(takenSlots(cache), 3);

    // A separate constant with the fallback's text is a key of its own.
    ID3D11ShaderResourceView* white = cache.getFileTexture(kWhite);
    ASSERT_NE(white, nullptr);
    EXPECT_NE(white, none);
    EXPECT_EQ(takenSlots(cache), 4);
    EXPECT_EQ(cache.m_file_paths[0], kA);
    EXPECT_EQ(cache.m_file_paths[1], kAgain);
    EXPECT_EQ(cache.m_file_paths[3], kWhite);
}

TEST(TextureCache, MissingFileGivesItsOwnWhiteViewAndIsNotLookedForAgain)
{
    createRendererOnce();
    std::filesystem::remove("data/later.png");

    TextureCache cache;
    static const char* const kLater = "data/later.png";
    ID3D11ShaderResourceView* missing = cache.getFileTexture(kLater);
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(missing, cache.getFileTexture(nullptr));

    writePng(kLater, 4, 4, 255, 0, 0);
    EXPECT_EQ(cache.getFileTexture(kLater), missing);
    std::filesystem::remove(kLater);
}

TEST(TextureCache, UnreadableFileGivesNullForever)
{
    createRendererOnce();
    writeText("data/corrupt.png", "this is not an image at all");

    TextureCache cache;
    static const char* const kCorrupt = "data/corrupt.png";
    EXPECT_EQ(cache.getFileTexture(kCorrupt), nullptr);
    EXPECT_EQ(takenSlots(cache), 1);
    writePng(kCorrupt, 4, 4, 255, 0, 0);  // repaired: the key is not read again
    EXPECT_EQ(cache.getFileTexture(kCorrupt), nullptr);
    EXPECT_EQ(takenSlots(cache), 1);
}

// A file that falls back, files that give an empty slot (not an image, or a header that claims more
// than its file holds) and a missing fallback image are each named once on stderr, however many keys
// ask for them.
TEST(TextureCache, FallbacksAndEmptySlotsAreWarnedOncePerFile)
{
    createRendererOnce();
    std::filesystem::remove("data/warn_missing.png");
    writeText("data/warn_corrupt.png", "no image");
    // 16384x16384 RGBA claimed by a PNG of 33 bytes: the signature and the header chunk.
    writeText("data/warn_lying.png",
              std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\0\0\0\0", 33));
    static const char kMissing[] = "data/warn_missing.png";
    static const char kMissingAgain[] = "data/warn_missing.png";
    static const char kCorrupt[] = "data/warn_corrupt.png";
    static const char kCorruptAgain[] = "data/warn_corrupt.png";
    static const char kLying[] = "data/warn_lying.png";
    static const char kLyingAgain[] = "data/warn_lying.png";

    TextureCache cache;
    testing::internal::CaptureStderr();
    EXPECT_NE(cache.getFileTexture(kMissing), nullptr);
    EXPECT_NE(cache.getFileTexture(kMissingAgain), nullptr);
    EXPECT_EQ(cache.getFileTexture(kCorrupt), nullptr);
    EXPECT_EQ(cache.getFileTexture(kCorruptAgain), nullptr);
    EXPECT_EQ(cache.getFileTexture(kLying), nullptr);
    EXPECT_EQ(cache.getFileTexture(kLyingAgain), nullptr);
    EXPECT_NE(cache.getFileTexture(nullptr), nullptr);  // the fallback is there: nothing to say
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: data/warn_missing.png: No such file or directory; data\\white.dds is used instead\n"
              "warning: data/warn_corrupt.png: not an image this program reads; its texture slot stays empty\n"
              "warning: data/warn_lying.png: header claims 16384x16384 pixels, more than a PNG file of 33 bytes can "
              "hold (it needs at least 1040464 bytes); its texture slot stays empty\n");

    // Without the fallback image, models drawn with it lose their texture: said once.
    const std::filesystem::path home = std::filesystem::current_path();
    enterTempDir();
    TextureCache bare;
    static const char kGone[] = "data/warn_gone.png";
    testing::internal::CaptureStderr();
    EXPECT_EQ(bare.getFileTexture(nullptr), nullptr);
    EXPECT_EQ(bare.getFileTexture(kGone), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: data\\white.dds: No such file or directory; models that use it have no texture and may not "
              "show\n"
              "warning: data/warn_gone.png: No such file or directory; data\\white.dds is used instead\n");
    std::filesystem::current_path(home);
}

TEST(TextureCache, The1601stKeyThrowsAndTheOthersStillAnswer)
{
    createRendererOnce();
    const std::filesystem::path home = std::filesystem::current_path();
    enterTempDir();  // no image and no fallback here: every view is NULL, and quick to make

    std::vector<std::string> keys(TextureCache::kSlots + 1);
    for (size_t i = 0; i < keys.size(); i++)
        keys[i] = "data/none" + std::to_string(i) + ".png";

    TextureCache cache;
    for (int i = 0; i < TextureCache::kSlots; i++)
        cache.getFileTexture(keys[i].c_str());
    EXPECT_EQ(takenSlots(cache), TextureCache::kSlots);
    EXPECT_NO_THROW(cache.getFileTexture(keys[0].c_str()));
    EXPECT_NO_THROW(cache.getFileTexture(keys[TextureCache::kSlots - 1].c_str()));
    try
    {
        cache.getFileTexture(keys[TextureCache::kSlots].c_str());
        FAIL() << "no exception";
    }
    catch (Exception* e)
    {
        EXPECT_STREQ(e->getMessage(), "out of memory for textures");
        delete e;
    }
    EXPECT_EQ(cache.m_file_paths[TextureCache::kSlots - 1], keys[TextureCache::kSlots - 1].c_str());
    std::filesystem::current_path(home);
}

TEST(TextureCache, OneInstanceWhoseFirstKeysAreTheSkyboxFaces)
{
    createRendererOnce();
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache, g_textureCache);
    EXPECT_EQ(TextureCache::getInstance(), cache);
    EXPECT_STREQ(cache->m_file_paths[0], "data\\skybox\\back.png");
    EXPECT_STREQ(cache->m_file_paths[5], "data\\skybox\\up.png");
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(cache->m_file_views[i], g_skyboxTextures[i]);
        EXPECT_NE(g_skyboxTextures[i], nullptr);
    }
}

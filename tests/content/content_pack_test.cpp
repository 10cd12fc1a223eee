// The generated pack as the demo reads it: every file of the manifest with exactly the
// numbers it is read with, meshes rebuilt from the files (and the built-in tables) holding
// every invariant and total, pictures that decode in the format their names promise, music
// that decodes for the whole timeline, and byte-identical output from a second generation.
#include <gtest/gtest.h>

#include <lame/lame.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "content/gen/manifest.h"
#include "content/gen/validate.h"
#include "content_tables.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// Root of the pack the demo runs from, given by the build as DEMO_RUN_DIR; every manifest path
// below is joined to it.
const fs::path kRun = DEMO_RUN_DIR;

// Reads the whole file in binary mode, so the comparison in SecondGenerationIsByteIdentical sees
// every byte unchanged; a file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// All numbers of a data file, parsed the way the readers parse them; false on a token
// that is no number.
template <class T>
bool readNumbers(const fs::path& p, std::vector<T>& out) {
    std::string s = slurp(p);
    const char* c = s.c_str();
    out.clear();
    // An empty or all-whitespace file returns true with out empty, and the count check in
    // meshesFromPack then reports it.
    while (true) {
        while (*c && std::isspace(static_cast<unsigned char>(*c))) ++c;
        if (!*c) return true;
        char* end;
        if constexpr (std::is_same_v<T, float>) out.push_back(std::strtof(c, &end));
        else out.push_back(int(std::strtol(c, &end, 10)));
        // If no characters were consumed, the token is no number, and the 0 already pushed stays
        // in out. In an int file, "1.5" reads as 1 and then fails at ".5".
        if (end == c) return false;
        c = end;
    }
}

// The meshes as the program would assemble them from the pack and the built-in tables.
std::vector<MeshFiles> meshesFromPack(std::vector<std::string>& problems) {
    // The generator's own meshes supply stem, scene, row and counts; the new list is filled only
    // with numbers read back from the pack.
    std::vector<MeshFiles> expected = buildAllMeshes();
    // Rows with a null stem have no table and are left out; a stem present in both tables maps to
    // its Scene3 row, the later assignment.
    std::map<std::string, const MeshTable*> tables;
    for (const MeshTable& t : kScene1Meshes)
        if (t.stem) tables[t.stem] = &t;
    for (const MeshTable& t : kScene3Meshes)
        if (t.stem) tables[t.stem] = &t;
    std::vector<MeshFiles> got;
    for (const MeshFiles& e : expected) {
        MeshFiles m;
        m.stem = e.stem, m.scene = e.scene, m.row = e.row, m.V = e.V, m.F = e.F, m.facesFile = e.facesFile;
        fs::path base = kRun / nativeRelative(e.stem);
        // Each failure is recorded and loading goes on, so one run lists every missing or
        // miscounted file.
        auto need = [&](const std::string& suffix, size_t n, auto& into) {
            fs::path p = base.string() + suffix;
            if (!fs::exists(p)) problems.push_back(p.string() + " missing");
            else if (!readNumbers(p, into)) problems.push_back(p.string() + " holds a token that is no number");
            else if (into.size() != n)
                problems.push_back(p.string() + " holds " + std::to_string(into.size()) + " numbers, read with " + std::to_string(n));
        };
        // Positions take 3 numbers per vertex and texture coordinates 6 per triangle: a mesh with
        // V 4 and F 2 is read with 12 and 12 numbers, plus 6 indices when it has a faces file.
        need("_vertices.dat", 3 * size_t(e.V), m.mesh.pos);
        need("_uv.dat", 6 * size_t(e.F), m.mesh.uv);
        // Without a faces file, the triangles come from the program: scene 0 takes the generator's
        // own list, and other scenes take the built-in table of their stem.
        if (e.facesFile) {
            need("_faces.dat", 3 * size_t(e.F), m.mesh.tri);
        } else if (e.scene == 0) {
            m.mesh.tri = e.mesh.tri;  // the test scene's cube table is written out in the program
        } else {
            auto it = tables.find(e.stem);
            if (it == tables.end()) {
                problems.push_back(e.stem + " has no built-in table");
            } else {
                const MeshTable* t = it->second;
                // A count mismatch is reported, but the indices are still copied using the table's
                // own triangle count.
                if (t->vertices != e.V || t->triangles != e.F) problems.push_back(e.stem + " table counts differ");
                m.mesh.tri.assign(t->indices, t->indices + 3 * size_t(t->triangles));
            }
        }
        got.push_back(std::move(m));
    }
    return got;
}

TEST(ContentPack, EveryMeshFileHoldsItsCountsAndInvariants) {
    std::vector<std::string> problems;
    std::vector<MeshFiles> meshes = meshesFromPack(problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    ASSERT_TRUE(problems.empty());
    for (const std::string& e : checkMeshes(meshes)) ADD_FAILURE() << e;
    // 1,096 Scene1 files, 69 + 250 + 24 files of Scene2 to Scene4, two for the test scene.
    size_t files[5] = {0};
    // A mesh with a faces file accounts for three files, others for two; the five totals add to
    // 1441, the data-file count SecondGenerationIsByteIdentical expects.
    for (const MeshFiles& m : meshes) files[m.scene] += m.facesFile ? 3 : 2;
    EXPECT_EQ(files[0], 2u);
    EXPECT_EQ(files[1], 1096u);
    EXPECT_EQ(files[2], 69u);
    EXPECT_EQ(files[3], 250u);
    EXPECT_EQ(files[4], 24u);
}

TEST(ContentPack, TablesFollowTheCatalogue) {
    std::vector<Scene1Row> rows = scene1Catalogue();
    ASSERT_EQ(rows.size(), 549u);
    for (int r = 0; r < 549; ++r) {
        const MeshTable& t = kScene1Meshes[r];
        // Row 543 of the catalogue has no table: both its stem and indices are null.
        if (r == 543) {
            EXPECT_EQ(t.stem, nullptr);
            EXPECT_EQ(t.indices, nullptr);
            continue;
        }
        ASSERT_NE(t.stem, nullptr) << r;
        EXPECT_EQ(rows[r].stem, t.stem) << r;
    }
    EXPECT_STREQ(kScene1Meshes[0].stem, "data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface362");
    EXPECT_STREQ(kScene1Meshes[542].stem, "data\\s1\\__zovuv_polySurface361__zovuv__D_RUVE_polySurface1");
    EXPECT_STREQ(kScene1Meshes[548].stem, "data\\s1\\_Plane");
    // Twelve triangles over 8 corners, shared by Scene1 row 544 and Scene3 row 1; the plane below
    // is two triangles over 4 corners.
    const int cube[36] = {0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 4, 5, 0, 5, 1,
                          1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 4, 0, 3, 4, 3, 7};
    EXPECT_TRUE(std::equal(cube, cube + 36, kScene1Meshes[544].indices));
    EXPECT_TRUE(std::equal(cube, cube + 36, kScene3Meshes[1].indices));
    const int plane[6] = {0, 1, 3, 0, 3, 2};
    EXPECT_TRUE(std::equal(plane, plane + 6, kScene1Meshes[547].indices));
    EXPECT_TRUE(std::equal(plane, plane + 6, kScene1Meshes[548].indices));
    const int box[30] = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 5, 4, 6, 5, 6, 7, 1, 6, 4, 1, 4, 2, 7, 0, 3, 7, 3, 5};
    for (int r = 4; r <= 12; ++r) EXPECT_TRUE(std::equal(box, box + 30, kScene3Meshes[r].indices)) << r;
    EXPECT_EQ(kScene3Meshes[0].stem, nullptr);
    EXPECT_STREQ(kScene3Meshes[125].stem, "data\\s3\\_polySurface999");
}

TEST(ContentPack, Scene1TableStatistics) {
    std::vector<std::string> problems;
    Scene1TableFacts f = scene1Facts(meshesFromPack(problems));
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(f.vertices, 77820);
    EXPECT_EQ(f.triangles, 147650);
    EXPECT_EQ(f.smoothV, 22351);
    EXPECT_EQ(f.smoothF, 42358);
    EXPECT_EQ(f.medianV, 56);
    EXPECT_EQ(f.medianF, 108);
    EXPECT_EQ(f.maxCorners, 32u);
    // The eight size classes sum to 548, one less than the 549 catalogue rows; 498 models on
    // shared lists plus 50 single lists also make 548.
    const int histogram[8] = {6, 68, 87, 292, 60, 32, 2, 1};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(f.histogram[b], histogram[b]) << "size class " << b;
    EXPECT_EQ(f.atMost108, 314);
    EXPECT_EQ(f.mostFrequent, 58);    // the orange rods and one more
    EXPECT_EQ(f.secondFrequent, 50);  // the half rods
    EXPECT_EQ(f.modelsOnSharedLists, 498);
    EXPECT_EQ(f.singleLists, 50);
}

TEST(ContentPack, PicturesDecodeInTheFormatTheirNamesPromise) {
    for (const ImageFile& img : imageManifest()) {
        fs::path p = kRun / nativeRelative(img.path);
        std::string bytes = slurp(p);
        ASSERT_GT(bytes.size(), 16u) << img.path;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        if (img.kind == ImageKind::Dds) {
            ASSERT_EQ(bytes.substr(0, 4), "DDS ");
            // The file is a 128-byte header, then 4 bytes per pixel, all 0xff: a 256 by 256
            // picture is 128 + 262144 = 262272 bytes.
            ASSERT_EQ(bytes.size(), 128u + 4u * img.width * img.height);
            for (size_t i = 128; i < bytes.size(); ++i) EXPECT_EQ(b[i], 0xff) << i;
            continue;
        }
        // The extension may appear anywhere in the path, so a name ending .jpg.001 is still held
        // to JPEG.
        bool jpegName = img.path.find(".jpg") != std::string::npos || img.path.find(".jpeg") != std::string::npos;
        if (jpegName) EXPECT_TRUE(b[0] == 0xff && b[1] == 0xd8) << img.path << " is not JPEG";
        else EXPECT_EQ(bytes.substr(1, 3), "PNG") << img.path << " is not PNG";
        int w, h, n;
        // Decodes to 3 channels whatever the file holds; n receives the file's own channel count
        // and is not checked.
        unsigned char* px = stbi_load_from_memory(b, int(bytes.size()), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << img.path << ": " << stbi_failure_reason();
        EXPECT_EQ(w, img.width);
        EXPECT_EQ(h, img.height);
        EXPECT_GE(w, 256);
        EXPECT_LE(w, 1024);
        stbi_image_free(px);
    }
}

TEST(ContentPack, MusicDecodesForTheWholeTimeline) {
    std::string mp3 = slurp(kRun / kMusicPath);
    ASSERT_FALSE(mp3.empty());
    hip_t hip = hip_decode_init();
    ASSERT_NE(hip, nullptr);
    std::vector<short> l(1152 * 4), r(1152 * 4);
    mp3data_struct info{};
    long samples = 0;
    int rate = 0;
    double energy = 0;
    std::vector<unsigned char> buf(mp3.begin(), mp3.end());
    // The file is fed in 4096-byte chunks; after each one, calls with length 0 drain the frames
    // the decoder already holds until none is returned.
    for (size_t off = 0; off < buf.size(); off += 4096) {
        size_t len = std::min<size_t>(4096, buf.size() - off);
        int n = hip_decode1_headers(hip, buf.data() + off, len, l.data(), r.data(), &info);
        while (n > 0) {
            // Only the left channel enters the energy; its root mean square must exceed 1000 on
            // the 16-bit sample scale.
            for (int i = 0; i < n; ++i) energy += double(l[i]) * l[i];
            samples += n;
            n = hip_decode1_headers(hip, buf.data() + off, 0, l.data(), r.data(), &info);
        }
        ASSERT_GE(n, 0) << "decoding error at byte " << off;
        if (info.header_parsed) rate = info.samplerate;
    }
    hip_decode_exit(hip);
    ASSERT_GT(rate, 0);
    double seconds = double(samples) / rate;
    // The sum is 241 s; at 44100 Hz that needs 10,628,100 samples.
    EXPECT_GE(seconds, 60.0 + 100.0 + 68.0 + 3.0 + 10.0);
    EXPECT_GT(std::sqrt(energy / double(samples)), 1000.0) << "the music is nearly silent";
}

TEST(ContentPack, SecondGenerationIsByteIdentical) {
    // The directory is named by process id so concurrent runs do not share it, and cleared first
    // so leftovers of an earlier run are not counted.
    fs::path tmp = fs::temp_directory_path() / ("content_pack_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    std::string cmd = std::string("\"") + CONTENT_GEN + "\" pack \"" + tmp.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), tmp);
        // Files are matched by path relative to each root; a file absent from the run directory
        // reads as empty and fails unless the new one is empty too.
        EXPECT_TRUE(slurp(e.path()) == slurp(kRun / rel)) << rel << " differs";
        ++compared;
    }
    // The count catches files the second generation left out, which the loop alone cannot see.
    EXPECT_EQ(compared, 1441 + imageManifest().size() + 1);  // data files, pictures, music
    fs::remove_all(tmp);
}

}  // namespace

// A data file that does not open, or a face file naming vertices the model does not have, ends a
// content scene's load at that file with its message; the models built before stay listed and
// reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/exception.h"
#include "model/model.h"
#include "runtime/scene_timeline.h"
#include "scenes/scene2.h"
#include "tests/scenes/headless_scene.h"

namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own holding only the files a case writes.
class MissingDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessRenderer();
        m_home = fs::current_path();
        m_dir = fs::temp_directory_path() / ("scenes_missing_" + std::to_string(getpid()));
        fs::create_directories(m_dir / "data" / "s2");
        fs::current_path(m_dir);
    }
    void TearDown() override {
        fs::current_path(m_home);
        fs::remove_all(m_dir);
    }

    static void writeNumbers(const char* path, unsigned count) {
        std::ofstream out(path);
        for (unsigned i = 0; i < count; ++i)
            out << "0\n";
    }

    fs::path m_home;
    fs::path m_dir;
};

TEST_F(MissingDataFile, EndsScene2sLoadAtTheFirstFileThatDoesNotOpen) {
    // The Cube's files are opened in the order vertices, faces, texture coordinates; the first one
    // missing decides the message.
    const struct {
        bool vertices;  // write "data/s2/_Cube_vertices.dat"
        bool faces;     // write "data/s2/_Cube_faces.dat"
        const char* message;
    } cases[] = {
        {false, false, "can not open float array file"},
        {true, false, "can not open int array file"},
        {true, true, "can not open float array file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("vertices ") + (c.vertices ? "present" : "missing") + ", faces " +
                     (c.faces ? "present" : "missing"));
        fs::remove_all("data/s2");
        fs::create_directories("data/s2");
        if (c.vertices)
            writeNumbers("data/s2/_Cube_vertices.dat", 3 * 3216);
        if (c.faces)
            writeNumbers("data/s2/_Cube_faces.dat", 3 * 6336);
        // Kept to the end of the process, as the timeline keeps its scenes: what the scene holds stays
        // reachable, and only what the failed load lost is a leak (LeakSanitizer, sanitizer build).
        static auto* const kept = new std::vector<Scene2*>;  // never destroyed: still there at the leak check
        Scene2* scene = kept->emplace_back(new Scene2());
        const int before = g_loadingStep;
        std::string message = "nothing thrown";
        try {
            scene->load();
        } catch (Exception* e) {
            message = e->getMessage();
            delete e;
        }
        EXPECT_EQ(message, c.message);
        // The camera was built, listed, made the scene's camera and reported; the Cube was not.
        EXPECT_EQ(scene->m_models_num, 1u);
        EXPECT_EQ(scene->m_camera, scene->m_models[0]);
        EXPECT_EQ(g_loadingStep - before, 1);
    }
}

// The failure names the face file and the first index outside the vertices on stderr, before the
// message, and comes at that file: the Cube's texture coordinates are never asked for.
TEST_F(MissingDataFile, AFaceIndexOutsideTheVerticesNamesItsFile) {
    const struct {
        unsigned number;  // 1-based position in the file
        long value;
    } cases[] = {{5, 2147483647}, {1, 3216}, {3 * 6336, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("number " + std::to_string(c.number) + " = " + std::to_string(c.value));
        fs::remove_all("data/s2");
        fs::create_directories("data/s2");
        writeNumbers("data/s2/_Cube_vertices.dat", 3 * 3216);
        {
            std::ofstream out("data/s2/_Cube_faces.dat");
            for (unsigned i = 1; i <= 3 * 6336; ++i)
                out << (i == c.number ? c.value : long(i % 3216)) << '\n';
        }
        static auto* const kept = new std::vector<Scene2*>;  // as above
        Scene2* scene = kept->emplace_back(new Scene2());
        std::string message = "nothing thrown";
        testing::internal::CaptureStderr();
        try {
            scene->load();
        } catch (Exception* e) {
            message = e->getMessage();
            delete e;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "data\\s2\\_Cube_faces.dat: face index " + std::to_string(c.value) + " (number " +
                      std::to_string(c.number) + " of 19008) outside the model's 3216 vertices\n");
        EXPECT_EQ(message, "face index outside the model's vertices");
        EXPECT_EQ(scene->m_models_num, 1u);
    }
}

}  // namespace

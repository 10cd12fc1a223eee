/*
 * Provides the shared set-up for the runtime tests. It fills a scratch working folder with the
 * effect file, a white DDS fallback, six coloured skybox pictures and a cube's data files, starts
 * a headless renderer at kWidth by kHeight once per process, and builds camera and quad models
 * whose placement comes from constant tracks. Relative paths such as "data/..." resolve against
 * the scratch folder because enterTempDir makes it the current directory. ListScene holds the
 * models a test passes, in order.
 */
#include "runtime_fixture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/headless_renderer.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace fixture {

// One RGB colour per skybox face, indexed in the order of the names in writeSkyboxFaces, so a test
// can tell which picture a face shows.
const uint8_t kFaceColors[6][3] = {
    {200, 40, 40},   // back
    {40, 200, 40},   // down
    {40, 40, 200},   // front
    {200, 200, 40},  // left
    {200, 40, 200},  // right
    {40, 200, 200},  // up
};

// Changes the process's current directory, so every later relative path, including the renderer's
// own file loads, lands in the new scratch folder.
std::string enterTempDir()
{
    const std::string dir = test_support::makeScratchDir("runtime_test");
    fs::current_path(dir);
    return dir;
}

void writeShaderFx()
{
    fs::copy_file(DEMO_SHADER_FX, "shader.fx", fs::copy_options::overwrite_existing);
}

// A path with no folder part, such as "shader.fx", creates nothing.
static void ensureParent(const char* path)
{
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
}

void writeWhiteDds(const char* path)
{
    ensureParent(path);
    uint32_t header[31] = {};
    header[0] = 124;                          // dwSize
    header[1] = 0x1 | 0x2 | 0x4 | 0x1000;     // CAPS | HEIGHT | WIDTH | PIXELFORMAT
    header[2] = 4;                            // height
    header[3] = 4;                            // width
    header[4] = 16;                           // pitch
    uint32_t* pf = header + 18;               // DDS_PIXELFORMAT
    pf[0] = 32;                               // dwSize
    pf[1] = 0x1 | 0x40;                       // ALPHAPIXELS | RGB
    pf[2] = 0;                                // fourCC
    pf[3] = 32;                               // bit count
    pf[4] = 0x00ff0000;                       // R
    pf[5] = 0x0000ff00;                       // G
    pf[6] = 0x000000ff;                       // B
    pf[7] = 0xff000000;                       // A
    header[26] = 0x1000;                      // caps: texture
    std::ofstream out(path, std::ios::binary);
    out.write("DDS ", 4);
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    // 4 × 4 pixels of 4 bytes each gives 64 bytes, matching the pitch of 16 bytes per row. Every
    // byte is 0xff, so each channel of every pixel is at full value.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0xff);
    out.write(reinterpret_cast<const char*>(pixels.data()), pixels.size());
}

void writePng(const char* path, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    ensureParent(path);
    // Rows are packed with no padding, for example 8 × 8 × 3 = 192 bytes. The same stride, w * 3,
    // is passed to the writer.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
    {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    if (!stbi_write_png(path, w, h, 3, rgb.data(), w * 3))
        throw std::runtime_error("stbi_write_png failed");
}

void writeText(const char* path, const std::string& text)
{
    ensureParent(path);
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void writeSkyboxFaces()
{
    static const char* const names[6] = {"back", "down", "front", "left", "right", "up"};
    for (int i = 0; i < 6; i++)
    {
        const std::string path = std::string("data/skybox/") + names[i] + ".png";
        writePng(path.c_str(), 8, 8, kFaceColors[i][0], kFaceColors[i][1], kFaceColors[i][2]);
    }
}

void writeTestCubeFiles()
{
    // Corners of the cube of half-size 1, numbered so that the built-in triangle table winds
    // counter-clockwise seen from outside.
    writeText("data/s/_Cube_vertices.dat",
              "1 1 -1\n1 -1 -1\n-1 -1 -1\n-1 1 -1\n1 1 1\n1 -1 1\n-1 -1 1\n-1 1 1\n");
    std::ostringstream uv;
    // Twelve identical lines, each giving three coordinate pairs.
    for (int t = 0; t < 12; t++)
        uv << "0 0 1 0 1 1\n";
    writeText("data/s/_Cube_uv.dat", uv.str());
}

void createRendererOnce()
{
    // The flag is set before the set-up runs, so a set-up that throws is not attempted again in
    // the same process.
    static bool created = false;
    if (created)
        return;
    created = true;

    enterTempDir();
    writeShaderFx();
    writeWhiteDds("data/white.dds");
    writeSkyboxFaces();
    writeTestCubeFiles();
    testsupport::startHeadlessRenderer(kWidth, kHeight);
}

void createWindow()
{
    testsupport::createHiddenWindow(kWidth, kHeight);
}

Image readBack()
{
    Image image = testsupport::readBackBuffer();
    // When RUNTIME_TESTS_DUMP is set, its value is used as the file path for the picture.
    if (const char* dump = std::getenv("RUNTIME_TESTS_DUMP"))  // look at a failing picture
        testsupport::savePng(dump, image);
    return image;
}

Model* newCamera(float x, float y, float z, float rx, float ry, float rz)
{
    Model* camera = new Model();
    // No vertices and no faces: the model only supplies a placement.
    camera->setVertices(nullptr, 0);
    camera->setFaces(nullptr, 0);
    setConstantTracks(camera, x, y, z, rx, ry, rz);
    return camera;
}

Model* newQuadFacingMinusY(float x0, float x1, float z0, float z1, float at_y, float r, float g, float b,
                           bool clockwise)
{
    const float positions[12] = {x0, at_y, z0, x1, at_y, z0, x1, at_y, z1, x0, at_y, z1};
    const int ccw[6] = {0, 1, 2, 0, 2, 3};
    // Each triangle's last two indices are swapped relative to ccw, reversing the winding of both
    // triangles.
    const int cw[6] = {0, 2, 1, 0, 3, 2};
    Model* quad = new Model();
    quad->setVertices(positions, 4);
    quad->setFaces(clockwise ? cw : ccw, 2);
    quad->setColor(r, g, b);
    // All tracks are zero, so the quad's world placement leaves its vertices where they were
    // given, in the plane y = at_y.
    setConstantTracks(quad, 0, 0, 0, 0, 0, 0);
    return quad;
}

ListScene::ListScene(std::vector<Model*> models, const char* shader_mode)
{
    m_models = new Model*[models.size()];
    for (Model* model : models)
        m_models[m_models_num++] = model;
    // The first model becomes the scene's camera, even if it has geometry. An empty list leaves no
    // camera, and a null shader_mode keeps the scene's default.
    m_camera = models.empty() ? nullptr : models[0];
    if (shader_mode)
        m_shader_mode = shader_mode;
}

}  // namespace fixture

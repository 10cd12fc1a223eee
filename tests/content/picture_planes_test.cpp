// Every picture plane of Scene2 and Scene4 faces the camera: sampled 30 times a second over the
// scene's camera flight, where the picture fills half the view's height or more, the camera sees the
// side the plane's triangles face more often than the other; for the credit planes .012, .013 and
// .015 this holds on the camera's close pass by them (40 to 50 s). Placements and key tables come
// from the scenes' own model tables; corners and triangles from the generated pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "content/gen/manifest.h"
#include "scenes/content_scene.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

template <class T>
std::vector<T> numbers(const fs::path& p) {
    std::ifstream f(p);
    std::vector<T> v;
    T x;
    while (f >> x) v.push_back(x);
    return v;
}

std::vector<std::vector<double>> keysOf(const ContentModel& m) {
    std::vector<std::vector<double>> k;
    for (unsigned i = 0; i < m.keys_num; ++i) {
        std::vector<double> row{m.keys[i].time};
        for (float v : m.keys[i].value) row.push_back(v);
        k.push_back(row);
    }
    return k;
}

TEST(PicturePlanes, FaceTheCameraWheneverItSeesThem) {
    struct SceneCase {
        const ContentScene* scene;
        const char* dir;
        double seconds;
    } scenes[] = {{&kScene2Content, "data/s2/_", 100.0}, {&kScene4Content, "data/s4/_", 30.0}};
    int planes = 0;
    for (const SceneCase& sc : scenes) {
        const ContentModel& camModel = sc.scene->models[0];
        std::vector<std::vector<double>> camKeys = keysOf(camModel);
        std::vector<double> camFlat;
        for (auto& r : camKeys) camFlat.insert(camFlat.end(), r.begin(), r.end());
        PicturePlacement cam{reinterpret_cast<const double(*)[7]>(camFlat.data()), int(camKeys.size())};
        for (unsigned r = 1; r < sc.scene->models_num; ++r) {
            const ContentModel& m = sc.scene->models[r];
            if (!(m.flags & kShaderFlag) || m.vertices != 4) continue;
            ++planes;
            std::vector<std::vector<double>> k = keysOf(m);
            std::vector<double> flat;
            for (auto& row : k) flat.insert(flat.end(), row.begin(), row.end());
            PicturePlacement pl{k.empty() ? nullptr : reinterpret_cast<const double(*)[7]>(flat.data()), int(k.size())};
            for (int i = 0; i < 6; ++i) pl.constant[i] = m.place[i];
            for (int i = 0; i < 3; ++i) pl.scale[i] = (m.flags & kScaled) ? m.scale[i] : 1.0;
            fs::path base = fs::path(DEMO_RUN_DIR) / (std::string(sc.dir) + m.object);
            std::vector<float> pos = numbers<float>(base.string() + "_vertices.dat");
            std::vector<int> tri = numbers<int>(base.string() + "_faces.dat");
            ASSERT_EQ(pos.size(), 12u) << m.object;
            ASSERT_EQ(tri.size(), 6u) << m.object;
            // The credit planes .012, .013 and .015 are judged on the camera's pass by them, 40 to 50 s.
            std::string name = m.object;
            bool pass = sc.scene == &kScene2Content && (name == "Plane.012" || name == "Plane.013" || name == "Plane.015");
            PictureSight s = pictureSight(pl, cam, pos.data(), tri.data(), pass ? 50.0 : sc.seconds, pass ? 40.0 : 0.0);
            EXPECT_GT(s.front, s.back) << name << ": seen from its back " << s.back << " times, from its front " << s.front;
        }
    }
    EXPECT_EQ(planes, 9);
}

}  // namespace

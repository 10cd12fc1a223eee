#include "content/gen/validate.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace content {

std::string formatFloats(const float* v, size_t n, int perLine) {
    std::string s;
    s.reserve(n * 10);
    char buf[32];
    for (size_t i = 0; i < n; ++i) {
        float x = v[i] == 0.0f ? 0.0f : v[i];  // no "-0"
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        s.append(buf, r.ptr);
        s.push_back((i + 1) % perLine ? ' ' : '\n');
    }
    return s;
}

std::string formatInts(const int* v, size_t n, int perLine) {
    std::string s;
    s.reserve(n * 7);
    char buf[16];
    for (size_t i = 0; i < n; ++i) {
        auto r = std::to_chars(buf, buf + sizeof buf, v[i]);
        s.append(buf, r.ptr);
        s.push_back((i + 1) % perLine ? ' ' : '\n');
    }
    return s;
}

Scene1TableFacts scene1Facts(const std::vector<MeshFiles>& meshes) {
    Scene1TableFacts f;
    std::vector<Scene1Row> rows = scene1Catalogue();
    std::map<std::vector<int>, int> lists;
    std::vector<long> pv, pf;
    for (const MeshFiles& m : meshes) {
        if (m.scene != 1) continue;
        const Scene1Row& row = rows[m.row];
        f.vertices += m.V;
        f.triangles += m.F;
        if (row.colour >= 0) f.colourV[row.colour] += m.V, f.colourF[row.colour] += m.F;
        if (row.smooth) f.smoothV += m.V, f.smoothF += m.F;
        const long edges[] = {10, 50, 100, 200, 500, 1000, 2000};
        int b = 0;
        while (b < 7 && long(m.F) > edges[b]) ++b;
        ++f.histogram[b];
        if (m.F <= 108) ++f.atMost108;
        ++lists[m.mesh.tri];
        MeshStats s = checkMesh(m.mesh.tri.data(), m.F, m.V, nullptr);
        if (s.closed) ++f.closedTables;
        if (s.pairedTriangles == m.F) ++f.allPairedTables;
        if (s.maxCornersPerVertex > 10) ++f.tablesOver10Corners;
        f.maxCorners = std::max(f.maxCorners, s.maxCornersPerVertex);
        f.pairedTriangles += s.pairedTriangles;
        f.edgesSharedByThree += s.edgesSharedByThree;
        if (m.row < 543) pv.push_back(m.V), pf.push_back(m.F);
    }
    std::vector<int> uses;
    for (auto& [l, n] : lists) {
        uses.push_back(n);
        if (n > 1) ++f.sharedLists, f.modelsOnSharedLists += n;
        else ++f.singleLists;
    }
    std::sort(uses.rbegin(), uses.rend());
    f.distinctLists = int(lists.size());
    f.mostFrequent = uses.size() > 0 ? uses[0] : 0;
    f.secondFrequent = uses.size() > 1 ? uses[1] : 0;
    if (!pv.empty()) {
        std::sort(pv.begin(), pv.end());
        std::sort(pf.begin(), pf.end());
        f.medianV = pv[pv.size() / 2];
        f.medianF = pf[pf.size() / 2];
    }
    return f;
}

std::vector<std::string> checkMeshes(const std::vector<MeshFiles>& meshes) {
    std::vector<std::string> errors;
    auto err = [&](const MeshFiles& m, const std::string& e) { errors.push_back(m.stem + ": " + e); };
    std::map<std::string, const FixedCount*> fixed;
    for (const FixedCount& c : fixedCounts()) fixed[c.stem] = &c;
    std::set<std::string> seen;
    long sceneV[5] = {0}, sceneF[5] = {0}, s3PieceV = 0, s3PieceF = 0;
    std::set<std::vector<int>> s3Lists;
    int perScene[5] = {0};
    for (const MeshFiles& m : meshes) {
        if (!seen.insert(m.stem).second) err(m, "stem used twice");
        if (m.V != m.mesh.vertexCount() || m.F != m.mesh.triangleCount()) err(m, "counts differ from the mesh");
        if (m.mesh.uv.size() != 6 * size_t(m.F)) err(m, "texture coordinates are not 6 per triangle");
        if (m.F % 2 && m.scene == 1) err(m, "odd triangle count");
        auto it = fixed.find(m.stem);
        if (it != fixed.end() && (it->second->V != m.V || it->second->F != m.F))
            err(m, "has " + std::to_string(m.V) + "/" + std::to_string(m.F) + ", the program reads " +
                       std::to_string(it->second->V) + "/" + std::to_string(it->second->F));
        MeshStats s = checkMesh(m.mesh.tri.data(), m.F, m.V, m.mesh.pos.data());
        if (!s.ok) err(m, s.error);
        if (m.scene == 3 && s.maxCornersPerVertex > (m.row == 2 ? 14u : 6u)) err(m, "too many corners at a vertex");
        if (m.scene == 1 && s.maxCornersPerVertex > 32) err(m, "too many corners at a vertex");
        sceneV[m.scene] += m.V;
        sceneF[m.scene] += m.F;
        ++perScene[m.scene];
        if (m.scene == 3) {
            s3Lists.insert(m.mesh.tri);
            if (m.row >= 14) s3PieceV += m.V, s3PieceF += m.F;
        }
    }
    for (const FixedCount& c : fixedCounts())
        if (!seen.count(c.stem)) errors.push_back(std::string(c.stem) + ": missing");
    auto expect = [&](const char* what, long got, long want) {
        if (got != want) errors.push_back(std::string(what) + ": " + std::to_string(got) + ", expected " + std::to_string(want));
    };
    expect("test meshes", perScene[0], 1);
    expect("Scene1 meshes", perScene[1], 548);
    expect("Scene2 meshes", perScene[2], 23);
    expect("Scene3 meshes", perScene[3], 125);
    expect("Scene4 meshes", perScene[4], 8);
    expect("Scene1 vertices", sceneV[1], 77820);
    expect("Scene1 triangles", sceneF[1], 147650);
    expect("Scene2 vertices", sceneV[2], 270638);
    expect("Scene2 triangles", sceneF[2], 497138);
    expect("Scene3 triangles", sceneF[3], 313110);
    expect("Scene3 piece vertices", s3PieceV, 148000);
    expect("Scene3 piece triangles", s3PieceF, 224800);
    expect("Scene3 distinct lists", long(s3Lists.size()), 17);
    expect("Scene4 vertices", sceneV[4], 142262);
    expect("Scene4 triangles", sceneF[4], 276416);
    Scene1TableFacts f = scene1Facts(meshes);
    const long pieceV[6] = {14179, 18193, 8064, 3192, 631, 623}, pieceF[6] = {26222, 35752, 15538, 6156, 1162, 1120};
    for (int c = 0; c < 6; ++c) {
        expect((std::string("Scene1 ") + kScene1ColourNames[c] + " vertices").c_str(), f.colourV[c], pieceV[c]);
        expect((std::string("Scene1 ") + kScene1ColourNames[c] + " triangles").c_str(), f.colourF[c], pieceF[c]);
    }
    expect("Scene1 smooth vertices", f.smoothV, 22351);
    expect("Scene1 smooth triangles", f.smoothF, 42358);
    return errors;
}

}  // namespace content

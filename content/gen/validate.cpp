/*
 * Checks a generated set of meshes against the counts and shapes the program relies on, and writes
 * number arrays as text for data files. checkMeshes is the entry point: it checks each mesh on its
 * own, totals vertices and triangles per scene, then calls scene1Facts and scene1Figures for
 * Scene1's tables and turns every mismatch into an error line. A figure holds only when its stated
 * and generated strings are equal, so the generated text must match the stated wording and spacing
 * exactly.
 */
#include "content/gen/validate.h"

#include "content/gen/scene1_sizes.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace content {

// Each value gets a space after it, and every perLine-th value gets a newline instead. For
// example, n = 5 and perLine = 2 give "a b\nc d\ne ", which ends in a space.
std::string formatFloats(const float* v, size_t n, int perLine) {
    std::string s;
    s.reserve(n * 10);
    char buf[32];
    for (size_t i = 0; i < n; ++i) {
        // -0.0f compares equal to 0.0f, so negative zero is written as "0"; every other value, NaN
        // included, passes through unchanged.
        float x = v[i] == 0.0f ? 0.0f : v[i];  // no "-0"
        // to_chars with no format argument writes the shortest text that reads back to the same
        // float.
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        s.append(buf, r.ptr);
        s.push_back((i + 1) % perLine ? ' ' : '\n');
    }
    return s;
}

// Same layout as formatFloats; the 16-byte buffer fits any 32-bit int.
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

// Only scene 1 meshes count here, and each one's row indexes the catalogue. Triangle lists are
// keyed by their whole index vector, so meshes with identical lists fall on one key.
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
        // A negative colour leaves the mesh out of the per-colour totals.
        if (row.colour >= 0) f.colourV[row.colour] += m.V, f.colourF[row.colour] += m.F;
        if (row.smooth) f.smoothV += m.V, f.smoothF += m.F;
        const long edges[] = {10, 50, 100, 200, 500, 1000, 2000};
        int b = 0;
        while (b < 7 && long(m.F) > edges[b]) ++b;
        ++f.histogram[b];
        if (m.F <= 108) ++f.atMost108;
        ++lists[m.mesh.tri];
        // No positions are passed, so only the index topology is examined.
        MeshStats s = checkMesh(m.mesh.tri.data(), m.F, m.V, nullptr);
        if (s.closed) ++f.closedTables;
        if (s.pairedTriangles == m.F) ++f.allPairedTables;
        if (s.maxCornersPerVertex > 10) ++f.tablesOver10Corners;
        f.maxCorners = std::max(f.maxCorners, s.maxCornersPerVertex);
        f.pairedTriangles += s.pairedTriangles;
        f.edgesSharedByThree += s.edgesSharedByThree;
        // Rows below 543 are the pieces, and only they feed the medians and piecesMaxCorners.
        if (m.row < 543) pv.push_back(m.V), pf.push_back(m.F);
        if (m.row < 543) f.piecesMaxCorners = std::max(f.piecesMaxCorners, s.maxCornersPerVertex);
        if (m.row == 546) f.tubaMaxCorners = s.maxCornersPerVertex;
        // True only when the list starts with exactly these indices; a shorter list fails.
        auto begins = [&](std::initializer_list<int> want) {
            return m.mesh.tri.size() >= want.size() && std::equal(want.begin(), want.end(), m.mesh.tri.begin());
        };
        if (m.row == 0) f.model0Begins = begins({0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 5, 4, 6, 5, 6, 7, 7, 6, 8, 7, 8, 9});
        if (m.row == 136) f.model136 = m.F == 2 && begins({0, 1, 2, 0, 2, 3});
        if (m.row == 545) {
            f.sphereBegins = begins({14, 13, 28, 14, 28, 29, 10, 9, 24, 10, 24, 25});
            // A vertex's corner count is how many times its index appears in the triangle list.
            // Vertices with 32 are collected in ascending order.
            std::vector<int> corners(m.V, 0);
            for (int i : m.mesh.tri) ++corners[i];
            for (unsigned v = 0; v < m.V; ++v)
                if (corners[v] == 32) f.sphereVertices32.push_back(int(v));
        }
    }
    // A second pass reads only scene 3, row 2. Corner counts of 11 to 14 go to ruveOver10[c - 11],
    // so 13 lands in slot 2.
    for (const MeshFiles& m : meshes) {
        if (m.scene != 3 || m.row != 2) continue;
        std::vector<int> corners(m.V, 0);
        for (int i : m.mesh.tri) ++corners[i];
        for (int c : corners) {
            if (c >= 11 && c <= 14) ++f.ruveOver10[c - 11];
            if (c > 14) ++f.ruveOver14;
        }
    }
    // uses holds how many meshes share each distinct list. Reverse iterators sort it in descending
    // order, so uses[0] is the largest.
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
        // For an even count the upper middle is taken; with 4 values, index 2.
        f.medianV = pv[pv.size() / 2];
        f.medianF = pf[pf.size() / 2];
    }
    return f;
}

// Each Figure is a name, the stated text and the generated text. The "as quoted" rows compare
// yes(...) against that same literal, so they hold only when the flag is true.
std::vector<Figure> scene1Figures(const Scene1TableFacts& f) {
    using S = Scene1Stated;
    auto n = [](long v) { return std::to_string(v); };
    auto yes = [](bool b) { return std::string(b ? "as quoted" : "differs"); };
    std::string s32;
    // Vertex numbers are joined with " and ", so two vertices found as 330 then 451 give "330 and
    // 451".
    for (int v : f.sphereVertices32) s32 += (s32.empty() ? "" : " and ") + std::to_string(v);
    return {
        {"vertices / triangles", "77820 / 147650", n(f.vertices) + " / " + n(f.triangles)},
        {"smooth vertices / triangles", "22351 / 42358", n(f.smoothV) + " / " + n(f.smoothF)},
        {"histogram 2-10, 11-50, 51-100, 101-200, 201-500, 501-1000, 1001-2000, more", "6 68 87 292 60 32 2 1",
         n(f.histogram[0]) + " " + n(f.histogram[1]) + " " + n(f.histogram[2]) + " " + n(f.histogram[3]) + " " +
             n(f.histogram[4]) + " " + n(f.histogram[5]) + " " + n(f.histogram[6]) + " " + n(f.histogram[7])},
        {"tables with at most 108 triangles", "314", n(f.atMost108)},
        {"median piece vertices / triangles", "56 / 108", n(f.medianV) + " / " + n(f.medianF)},
        {"distinct lists (shared / models on them / single)", n(S::distinct) + " (" + n(S::shared) + " / " + n(S::onShared) + " / " + n(S::single) + ")",
         n(f.distinctLists) + " (" + n(f.sharedLists) + " / " + n(f.modelsOnSharedLists) + " / " + n(f.singleLists) + ")"},
        {"most frequent list / next", "58 / 50", n(f.mostFrequent) + " / " + n(f.secondFrequent)},
        {"closed / open tables", n(S::closed) + " / " + n(548 - S::closed), n(f.closedTables) + " / " + n(548 - f.closedTables)},
        {"tables made only of (a,b,c),(a,c,d) pairs", n(S::allPaired), n(f.allPairedTables)},
        {"triangles in such pairs", n(S::paired), n(f.pairedTriangles)},
        {"edges shared by three triangles", n(S::edgesShared3), n(f.edgesSharedByThree)},
        {"tables with a vertex of more than 10 corners", n(S::tablesOver10), n(f.tablesOver10Corners)},
        {"most corners at one vertex: all / pieces / tuba", "32 / " + n(S::piecesMaxCorners) + " / " + n(S::tubaMaxCorners),
         n(f.maxCorners) + " / " + n(f.piecesMaxCorners) + " / " + n(f.tubaMaxCorners)},
        {"model 0's first eight triangles", "as quoted", yes(f.model0Begins)},
        {"model 136's triangles", "as quoted", yes(f.model136)},
        {"the sphere's first four triangles", "as quoted", yes(f.sphereBegins)},
        {"the sphere's 32-corner vertices", "330 and 451", s32},
        {"Ruve vertices with 11 / 12 / 13 / 14 / more corners",
         n(S::ruveOver10[0]) + " / " + n(S::ruveOver10[1]) + " / " + n(S::ruveOver10[2]) + " / " + n(S::ruveOver10[3]) + " / 0",
         n(f.ruveOver10[0]) + " / " + n(f.ruveOver10[1]) + " / " + n(f.ruveOver10[2]) + " / " + n(f.ruveOver10[3]) + " / " + n(f.ruveOver14)},
    };
}

// Each error line is prefixed with the mesh's stem, except the scene-wide totals.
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
        // A duplicate stem is reported, but the mesh is still checked and counted.
        if (!seen.insert(m.stem).second) err(m, "stem used twice");
        if (m.V != m.mesh.vertexCount() || m.F != m.mesh.triangleCount()) err(m, "counts differ from the mesh");
        // Six floats per triangle: a (u, v) pair for each of its three corners.
        if (m.mesh.uv.size() != 6 * size_t(m.F)) err(m, "texture coordinates are not 6 per triangle");
        // Odd triangle counts are an error only in scene 1.
        if (m.F % 2 && m.scene == 1) err(m, "odd triangle count");
        auto it = fixed.find(m.stem);
        if (it != fixed.end() && (it->second->V != m.V || it->second->F != m.F))
            err(m, "has " + std::to_string(m.V) + "/" + std::to_string(m.F) + ", the program reads " +
                       std::to_string(it->second->V) + "/" + std::to_string(it->second->F));
        // This time positions are passed, so checkMesh can also report a failure in s.error.
        MeshStats s = checkMesh(m.mesh.tri.data(), m.F, m.V, m.mesh.pos.data());
        if (!s.ok) err(m, s.error);
        // Scene 3 allows 14 corners at a vertex for row 2 and 6 elsewhere; scene 1 allows 32.
        if (m.scene == 3 && s.maxCornersPerVertex > (m.row == 2 ? 14u : 6u)) err(m, "too many corners at a vertex");
        if (m.scene == 1 && s.maxCornersPerVertex > 32) err(m, "too many corners at a vertex");
        sceneV[m.scene] += m.V;
        sceneF[m.scene] += m.F;
        ++perScene[m.scene];
        if (m.scene == 3) {
            s3Lists.insert(m.mesh.tri);
            // In scene 3, only rows from 14 on count toward the piece totals.
            if (m.row >= 14) s3PieceV += m.V, s3PieceF += m.F;
        }
    }
    // Every stem with a fixed count must appear among the meshes.
    for (const FixedCount& c : fixedCounts())
        if (!seen.count(c.stem)) errors.push_back(std::string(c.stem) + ": missing");
    // Each failed total becomes "what: got, expected want".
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
    // Expected per-colour totals, indexed in the same order as kScene1ColourNames.
    const long pieceV[6] = {14179, 18193, 8064, 3192, 631, 623}, pieceF[6] = {26222, 35752, 15538, 6156, 1162, 1120};
    for (int c = 0; c < 6; ++c) {
        expect((std::string("Scene1 ") + kScene1ColourNames[c] + " vertices").c_str(), f.colourV[c], pieceV[c]);
        expect((std::string("Scene1 ") + kScene1ColourNames[c] + " triangles").c_str(), f.colourF[c], pieceF[c]);
    }
    for (const Figure& fig : scene1Figures(f))
        if (!fig.holds()) errors.push_back("Scene1 " + fig.name + ": " + fig.generated + ", stated " + fig.stated);
    return errors;
}

}  // namespace content

// The geometry of every scene. Scene1's pieces are the panels, planks, rods, rings and
// antennas of one hull-shaped ship at the origin; Scene2 to Scene4 reuse that ship whole
// (the "ruve" meshes) and add planets, fields of parts, a coiled horn, a knot and picture
// planes, each sized for the placement its scene gives it.
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/gen/scene_parts.h"
#include "scenes/content_scene.h"

namespace content {

namespace {

// One row of Scene3's piece table: the object name, the vertex and triangle counts its mesh is
// built to, a colour, and a flag. The loop below reads the first 112 rows. Plated rows, and rows
// of 1108 vertices, become planks. Rows of 6576 vertices become engines. All other rows become
// fittings.
struct S3Piece {
    const char* object;
    unsigned V, F;
    double r, g, b;
    bool plate;
};
const S3Piece kS3Pieces[] = {
#include "content/gen/scene3_pieces.inc"
};

// Reads the vertex and triangle counts from the mesh before moving it into the record; reversing
// these steps would read a moved-from mesh. `faces` is passed as true only by the Scene2 and
// Scene4 adders.
MeshFiles files(std::string stem, int scene, int row, Mesh m, bool faces = false) {
    MeshFiles f;
    f.stem = std::move(stem);
    f.scene = scene;
    f.row = row;
    f.V = m.vertexCount();
    f.F = m.triangleCount();
    f.facesFile = faces;
    f.mesh = std::move(m);
    return f;
}

// Appends the parts in order, leaving out index `skip`; the default of -1 matches no index, so
// every part is kept.
Mesh concat(const std::vector<Mesh>& parts, int skip = -1) {
    Mesh m;
    for (size_t i = 0; i < parts.size(); ++i)
        if (int(i) != skip) m.append(parts[i]);
    return m;
}

}  // namespace

// The order of the first four calls matters: shapes come from the rows, the design from both, and
// the pieces from all three. The loop below assumes at least 543 catalogue rows.
std::vector<MeshFiles> buildAllMeshes() {
    std::vector<MeshFiles> out;
    std::vector<Scene1Row> rows = scene1Catalogue();
    std::vector<PieceShape> shapes = scene1PieceShapes(rows);
    Scene1Design design = scene1Designs(rows, shapes);
    std::vector<Mesh> pieces = scene1Pieces(rows, shapes, design);
    // Index of the row whose piece is 405; if several match, the last wins. If none matches it
    // stays -1, and Scene4's RUVE then keeps every piece.
    int skipPiece = -1;
    for (int k = 0; k < 543; ++k)
        if (rows[k].piece == 405) skipPiece = k;

    // Test scene.
    out.push_back(files("data\\s\\_Cube", 0, 1, boxFromTable({}, 1)));

    // Scene1.
    for (int k = 0; k < 543; ++k) out.push_back(files(rows[k].stem, 1, k, pieces[k]));
    Mesh tuba = horn(32448, 60736, 140);
    // Throws unless pairTriangles returns the figure the design sets, so a change to the horn's
    // sizes that upsets the pairing stops the build here.
    if (pairTriangles(tuba, design.tubaUnpaired) != design.tubaUnpaired) throw std::runtime_error("tuba pairs");
    out.push_back(files("data\\s1\\_Cube", 1, 544, boxFromTable({}, 1)));
    out.push_back(files("data\\s1\\_Sphere.001", 1, 545, scene1Sphere()));
    out.push_back(files("data\\s1\\_tuba", 1, 546, tuba));
    out.push_back(files("data\\s1\\_Plane.001", 1, 547, pictureQuad(false)));
    out.push_back(files("data\\s1\\_Plane", 1, 548, pictureQuad(false)));

    // The ship whole, as Scene2 and Scene3 show it, with a core block in its middle.
    Mesh ruve = concat(pieces);
    // A core block of half-size 2 at world (0, 0, 12), mapped into the pieces' model space so it
    // lands in place under their shared world matrix.
    ruve.append(boxFromTable(worldToPiece({0, 0, 12}), 2));

    // Scene2.
    {
        const char* p = "data\\s2\\_";
        auto add = [&](const char* obj, int row, Mesh m) { out.push_back(files(p + std::string(obj), 2, row, std::move(m), true)); };
        Mesh can;
        {
            OpenDecomposition d;
            // The can must come out as exactly one tube with no quads, or the build stops.
            if (!decomposeOpen(3216, 6336, 1, d) || d.tubes.size() != 1 || d.quads) throw std::runtime_error("can");
            auto f = [](double u, double v) {
                double a = 2 * kPi * u;
                // Squircle radius of exponent 4. At a = 0 it is 1. At a = 45 degrees, cos^4 +
                // sin^4 = 0.5, whose fourth root is about 0.841, so sq is about 1.19. The result
                // is a square section with rounded corners.
                double sq = 1.0 / std::pow(std::pow(std::fabs(std::cos(a)), 4) + std::pow(std::fabs(std::sin(a)), 4), 0.25);
                // The side swells from 1 at both ends to 1.08 at mid-height (v = 0.5).
                double bulge = 1 + 0.08 * std::sin(kPi * v);
                return Vec3{sq * bulge * std::cos(a), sq * bulge * std::sin(a), -1 + 2 * v};
            };
            SurfaceMap core = [](double, double v) { return Vec3{0, 0, -1 + 2 * v}; };
            addTube(can, d.tubes[0].n, d.tubes[0].rings, d.tubes[0].partial, f, {}, &core);
        }
        add("Cube", 1, can);
        add("ruve", 2, ruve);
        add("Plane", 3, field(8352, 13824, 300, false, 11));
        add("Plane.001", 4, field(182016, 334848, 1200, true, 17));
        add("Plane.002", 5, discTorus(6050, 12320));
        add("Plane.005", 6, field(2464, 4004, 100, false, 23));
        add("Plane.006", 7, field(4928, 8008, 200, false, 29));
        add("Plane.008", 8, field(4928, 8008, 200, false, 31));
        add("Plane.009", 9, field(4928, 8008, 200, false, 37));
        add("Plane.010", 10, field(4928, 8008, 200, false, 41));
        add("Sphere", 11, sphere(64, 31, 1));
        add("Sphere.001", 12, sphere(32, 15, 1));
        add("Sphere.002", 13, sphere(32, 15, 1));
        add("Sphere.003", 14, sphere(32, 15, 1));
        add("Sphere.005", 15, sphere(32, 15, 1));
        // Row 0 is skipped. Each picture plane faces its camera over 0 to 100 s unless it is one
        // of the pass rows.
        for (unsigned row = 1; row < kScene2Content.models_num; ++row) {
            const ContentModel& m = kScene2Content.models[row];
            if (!isPicturePlane(m)) continue;
            // The credit planes the camera passes close by from 40 to 50 s face it on that pass.
            bool pass = row == 19 || row == 20 || row == 22;
            add(m.object, int(row), facingPictureQuad(kScene2Content, row, pass ? 50.0 : 100.0, pass ? 40.0 : 0.0));
        }
    }

    // Scene3: the second ship, plated, with engines, deck fittings, containers, a landing
    // pad and a wire globe over it; the first ship flies past as "ruve".
    {
        const char* p = "data\\s3\\_";
        auto add = [&](std::string obj, int row, Mesh m) { out.push_back(files(p + obj, 3, row, std::move(m))); };
        add("Cube", 1, boxFromTable({0, 30, 12}, 2));
        add("ruve", 2, ruve);
        add("Icosphere", 3, icosphere(2.5, {0, 0, 3}));
        for (int i = 0; i < 9; ++i) {
            // Nine open boxes alternate between x = -5 (even i) and x = +5 (odd i), stepping y
            // from 14 to 46 by 4. They are named pCube24 to pCube32 on rows 4 to 12.
            Vec3 w{(i % 2 ? 5.0 : -5.0), 14.0 + 4.0 * i, 6.8};
            add("pCube" + std::to_string(24 + i), 4 + i, openBox(worldToPiece(w), 1.2));
        }
        {
            Mesh pad;
            addGrid(pad, 33, 33, [](double u, double v) { return Vec3{-7 + 14 * u, -7 + 14 * v, 0}; }, {0, 0, -1});
            add("Plane", 13, pad);
        }
        // Running counters: each one picks the hull slot, engine position or grid cell for the
        // next piece of its kind.
        int plate = 0, engine = 0, fitting = 0;
        for (int i = 0; i < 112; ++i) {
            const S3Piece& pc = kS3Pieces[i];
            int row = 14 + i;
            Mesh w;
            if (pc.plate || pc.V == 1108) {
                // Rows 97 to 99 are split into two tubes, all others into three; `plate` advances
                // one hull slot per plated piece.
                int tubes = (row >= 97 && row <= 99) ? 2 : 3;  // three pieces share a second list
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, tubes, d)) throw std::runtime_error("plate");
                addPlanks(w, kShip3, plate++, d, 0.0);
            } else if (pc.V == 6576) {
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, 1, d) || d.quads) throw std::runtime_error("engine");
                // Engines 0 to 3 sit at x = -5.5, +5.5, -5.5, +5.5 and z = -13.5, -13.5, -2.5,
                // -2.5, all at y = -57.
                Vec3 c{engine % 2 ? 5.5 : -5.5, -57, -8 + (engine / 2 ? 5.5 : -5.5)};
                ++engine;
                for (const TubeSpec& ts : d.tubes) {
                    auto f = [=](double u, double v) {
                        double a = 2 * kPi * u;
                        // The nozzle narrows from radius 4.5 to 3.3 while y runs from c.y + 5 down
                        // to c.y - 7.
                        double r = 4.5 - 1.2 * v;
                        return c + Vec3{r * std::cos(a), -12 * v + 5, r * std::sin(a)};
                    };
                    SurfaceMap core = [=](double, double v) { return c + Vec3{0, -12 * v + 5, 0}; };
                    addTube(w, ts.n, ts.rings, ts.partial, f, {}, &core);
                }
            } else {
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, 1, d)) throw std::runtime_error("fitting");
                int j = fitting++;
                // Fittings fill a grid six wide. For example, j = 7 gives x = -4.5 and y = -46.2.
                // The height lies between 0.6 and 2.2 by a hash of j.
                Vec3 c{-7.5 + 3.0 * (j % 6), -50 + 3.8 * (j / 6), 5.0};
                double e = 0.5, hgt = 0.6 + 1.6 * hash01(j + 5);
                for (size_t t = 0; t < d.tubes.size(); ++t) {
                    const TubeSpec& ts = d.tubes[t];
                    // Each further tube of the same fitting is set 1.1 further along y.
                    Vec3 cc = c + Vec3{0, 1.1 * double(t), 0};
                    auto f = [=](double u, double v) {
                        double a = 2 * kPi * u + 0.25 * kPi;
                        double sq = 1.0 / std::pow(std::pow(std::fabs(std::cos(a)), 4) + std::pow(std::fabs(std::sin(a)), 4), 0.25);
                        return cc + Vec3{e * sq * std::cos(a), e * sq * std::sin(a), hgt * v};
                    };
                    SurfaceMap core = [=](double, double v) { return cc + Vec3{0, 0, hgt * v}; };
                    addTube(w, ts.n, ts.rings, ts.partial, f, {}, &core);
                }
                for (int q = 0; q < d.quads; ++q) {
                    // The remaining quads are 0.3-wide tiles laid 0.1 above the fitting's top,
                    // stacked 0.35 apart in y.
                    Vec3 cc = c + Vec3{0.9, 0.35 * q, hgt + 0.1};
                    addQuad(w, [=](double s, double t) { return cc + Vec3{(s - 0.5) * 0.3, (t - 0.5) * 0.3, 0}; },
                            cc - Vec3{0, 0, 1});
                }
            }
            // Row 85 alone is given an extra translation for its move into piece space.
            Vec3 t = row == 85 ? Vec3{-0.056155, 0.078356, 1.043917} : Vec3{};
            add(pc.object, row, toPieceSpace(w, t));
        }
    }

    // Scene4.
    {
        const char* p = "data\\s4\\_";
        auto add = [&](const char* obj, int row, Mesh m) { out.push_back(files(p + std::string(obj), 4, row, std::move(m), true)); };
        add("Cube", 2, knot(63016, 125904));
        // Unlike the "ruve" mesh of Scene2 and Scene3, this one leaves out the piece 405 row and
        // has no core block.
        add("RUVE", 3, concat(pieces, skipPiece));
        add("Sphere", 4, sphere(32, 15, 1));
        add("Sphere.001", 5, sphere(32, 15, 1));
        add("Sphere.002", 6, sphere(32, 15, 1));
        add("Sphere.003", 7, sphere(32, 15, 1));
        add("tuba", 8, tuba);
        const int row = 9;  // the picture plane
        // The single picture plane faces the camera's view over the first 30 s.
        add(kScene4Content.models[row].object, row, facingPictureQuad(kScene4Content, row, 30.0));
    }
    return out;
}

}  // namespace content

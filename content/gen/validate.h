#pragma once
// Checks of a whole set of meshes against everything the program relies on.
#include <string>
#include <vector>

#include "content/gen/manifest.h"

namespace content {

// Facts about Scene1's triangle tables that the generator aims for.
struct Scene1TableFacts {
    long vertices = 0, triangles = 0;
    long colourV[6] = {0}, colourF[6] = {0};
    long smoothV = 0, smoothF = 0;
    int histogram[8] = {0};  // 2-10, 11-50, 51-100, 101-200, 201-500, 501-1000, 1001-2000, more
    int atMost108 = 0;
    int distinctLists = 0, sharedLists = 0, modelsOnSharedLists = 0, singleLists = 0;
    int mostFrequent = 0, secondFrequent = 0;
    int closedTables = 0, allPairedTables = 0, tablesOver10Corners = 0;
    long pairedTriangles = 0, edgesSharedByThree = 0;
    unsigned maxCorners = 0;
    long medianV = 0, medianF = 0;
    unsigned piecesMaxCorners = 0, tubaMaxCorners = 0;
    bool model0Begins = false, model136 = false, sphereBegins = false;
    std::vector<int> sphereVertices32;  // vertices of the sphere serving 32 corners
    long ruveOver10[4] = {0, 0, 0, 0};  // Scene3's Ruve mesh: vertices of 11, 12, 13, 14 corners
    long ruveOver14 = 0;
};

// One stated figure beside the generated one.
struct Figure {
    std::string name, stated, generated;
    bool holds() const { return stated == generated; }
};
// Every stated figure of Scene1's tables and of the Ruve mesh's corners.
std::vector<Figure> scene1Figures(const Scene1TableFacts& f);
Scene1TableFacts scene1Facts(const std::vector<MeshFiles>& meshes);

// Every invariant and stated count; returns the failures (empty when all hold).
std::vector<std::string> checkMeshes(const std::vector<MeshFiles>& meshes);

// Numbers of a data file, written as the program reads them.
std::string formatFloats(const float* v, size_t n, int perLine);
std::string formatInts(const int* v, size_t n, int perLine);

}  // namespace content

// The generator's view of Scene1's catalogue, which the program itself defines
// (scenes/scene1_catalogue.cpp): each row's piece number, file stem, colour group and smooth flag.
#include "scenes/scene1_catalogue.h"

#include "content/gen/manifest.h"

namespace content {

const char* const kScene1ColourNames[6] = {"yellow", "grey", "dark", "orange", "white", "red"};

std::vector<Scene1Row> scene1Catalogue() {
    const std::array<::Scene1Row, kScene1Rows>& program = ::scene1Catalogue();
    std::vector<Scene1Row> rows;
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        const ::Scene1Row& row = program[k];
        const bool piece = k < kScene1PieceRows;
        // The colour totals count the pieces and the cube (grey like the rusted pieces); the
        // camera is -1, the other named models -2.
        int colour = row.group == Scene1Group::Other ? -2 : int(row.group);
        if (k == kScene1CameraRow) colour = -1;
        rows.push_back({piece ? row.piece : -1, row.stem, colour, row.smooth});
    }
    return rows;
}

}  // namespace content

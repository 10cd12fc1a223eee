// Scene1's catalogue: which pieces exist, in which order, with which colour and flag.
#include <set>
#include <sstream>

#include "content/gen/manifest.h"

namespace content {

namespace {

const char* kOrder =
    "362-365,367-379,383,385-394,397,403-433,436,442-472,478,486,494,497-519,525,529,536,544-736,"
    "738-755,757-758,762,767,770-773,778-955,957-970,973,983,985,993-999";
const char* kListA =
    "362-363,375-397,422-449,469-494,516-536,584,590,635-637,657-664,666-676,678-680,695-696,752-773,"
    "796-823,842-859,861-869,967-985";
const char* kListB =
    "364-365,370-372,374,403-404,411-413,416-421,450-451,458-460,464-466,468,497-498,505-507,511-513,"
    "515,544-545,552-554,557-558,563,565-570,574-575,577-579,581,585,587-589,591-598,602,606-607,609-610,"
    "614,618,623,625-634,638-639,648,665,677,681-686,688,697,706,712,714-715,720-725,729-730,732-733,"
    "738-743,746-751,778,785-787,791-795,824,831-833,837-841,870,877-878,881-882,891,952-958,962-966,993";
const char* kListC =
    "367-369,373,408-410,414-415,452-457,461-463,467,499-504,508-510,514,546-551,555-556,564,572-573,576,"
    "600-601,604-605,608,613,615,617,619,621-622,624,640-647,649-656,687,689-694,698-699,701-705,707-710,"
    "713,716-719,726-728,731,734-736,744-745,779-784,788-790,825-830,834-836,871-873,879-880,883-890,892,"
    "922,959-961,994-999";
const char* kListOrange = "894-921,923-951";
const char* kListWhite = "405-407,559-562,580,582-583,586,700,711,860,874-876,893";
const char* kListRed = "571,599,603,611-612,616,620";
const char* kSmooth =
    "361-364,375-378,385-394,411,413,423-425,436-449,458,460,471-494,505,507,516-519,529-536,558,569,571,"
    "574,599,602-603,606,609,611-612,614,616,618,620,623,625,630-634,657-664,666-682,684,686,689-696,741,"
    "743,752-773,785,787,796-797,799-823,831,833,845-859,861-869,880,891,894-906,908-921,923-926,928-939,"
    "943-951,954-955,958,969-985";

std::set<int> parseRanges(const char* text) {
    std::set<int> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        auto dash = item.find('-');
        int a = std::stoi(item.substr(0, dash));
        int b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
        for (int i = a; i <= b; ++i) out.insert(i);
    }
    return out;
}

std::string pieceStem(int n) {
    if (n == 361) return "data\\s1\\__zovuv_polySurface361__zovuv__D_RUVE_polySurface1";
    return "data\\s1\\__zovuv__D_RUVE_polySurface1__zovuv_polySurface" + std::to_string(n);
}

}  // namespace

const char* const kScene1ColourNames[6] = {"yellow", "grey", "dark", "orange", "white", "red"};

std::vector<Scene1Row> scene1Catalogue() {
    std::set<int> order = parseRanges(kOrder);
    const char* lists[6] = {kListA, kListB, kListC, kListOrange, kListWhite, kListRed};
    std::set<int> colourSets[6];
    for (int c = 0; c < 6; ++c) colourSets[c] = parseRanges(lists[c]);
    std::set<int> smooth = parseRanges(kSmooth);
    std::vector<Scene1Row> rows;
    std::vector<int> pieces(order.begin(), order.end());
    pieces.push_back(361);
    for (int n : pieces) {
        int colour = 0;  // piece 361 and list A
        for (int c = 0; c < 6; ++c)
            if (colourSets[c].count(n)) colour = c;
        rows.push_back({n, pieceStem(n), colour, smooth.count(n) > 0});
    }
    rows.push_back({-1, "", -1, false});                       // 543 camera
    rows.push_back({-1, "data\\s1\\_Cube", 1, false});          // 544
    rows.push_back({-1, "data\\s1\\_Sphere.001", -2, true});    // 545
    rows.push_back({-1, "data\\s1\\_tuba", -2, false});         // 546
    rows.push_back({-1, "data\\s1\\_Plane.001", -2, false});    // 547
    rows.push_back({-1, "data\\s1\\_Plane", -2, false});        // 548
    return rows;
}

std::string nativeRelative(const std::string& p) {
    std::string s = p;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

}  // namespace content

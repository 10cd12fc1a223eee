#pragma once
// Content of the dog-walk scene as data: meshes, the 80 model slots with their colours and tracks,
// the order of building, the parent links and the steps of the six camera variants.
// The tables were transcribed by a script from the scene's content tables and are maintained here.
#include <cstdint>

namespace dogwalk {

// One mesh: 3 floats per vertex, 3 vertex indices per triangle, counter-clockwise seen from outside.
struct MeshSpec
{
    const float* vertices;
    const int* faces;
    uint16_t vertices_num;
    uint16_t faces_num;
};

enum MeshId : int8_t
{
    kNoMesh = -1,  // camera models
    kMeshTail,
    kMeshLeash,
    kMeshFingers,
    kMeshJaw,
    kMeshFigureBody,
    kMeshDogBody,
    kMeshDogLeg,
    kMeshDogHead,
    kMeshFigureLeg,
    kMeshHand,
    kMeshHeat,
    kMeshHead,
    kMeshGirlBody,
    kMeshDress,
    kMeshShirt,
    kMeshWheel,
    kMeshBall,
    kMeshPoop,
    kMeshCar,
    kMeshGirlHair,
    kMeshCount
};
extern const MeshSpec kMeshes[kMeshCount];

enum class TrackKind : uint8_t { Constant, Linear, LinearLoop };

// A constant track holds values[0]; a linear one keys_num keys and values (2 to 4).
struct TrackSpec
{
    TrackKind kind;
    uint8_t keys_num;
    float keys[4];
    float values[4];
};

// Tracks in member order: x, y, z position, x, y, z rotation.
struct SlotSpec
{
    const char* name;
    MeshId mesh;
    float color[3];
    TrackSpec tracks[6];
};

constexpr unsigned kSlotCount = 80;
constexpr unsigned kParentLinkCount = 67;
constexpr unsigned kVariantCount = 6;
constexpr uint8_t kNoSlot = 0xff;

extern const SlotSpec kSlots[kSlotCount];
// Slots in the order their models are built.
extern const uint8_t kBuildOrder[kSlotCount];

struct ParentLink
{
    uint8_t child;
    uint8_t parent;
};
// In the order they are set.
extern const ParentLink kParentLinks[kParentLinkCount];

enum class StepKind : uint8_t
{
    Camera,      // the camera is the model of slot
    Hide,        // the model of slot is hidden
    Track,       // track member arg of slot is replaced by a new track
    Parent,      // the parent of slot becomes slot arg (kNoSlot: none)
    ShapeAgain,  // the mesh and colour of slot are set once more
};

struct VariantStep
{
    StepKind kind;
    uint8_t slot;
    uint8_t arg;
    TrackSpec track;
};

struct Variant
{
    const VariantStep* steps;
    unsigned steps_num;
};
// Variants 1 to 6 at index 0 to 5, steps in the order they are carried out.
extern const Variant kVariants[kVariantCount];

}  // namespace dogwalk

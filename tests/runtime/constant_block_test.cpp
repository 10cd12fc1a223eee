// The constant block must match the HLSL packing of the block in shader.fx byte for byte.
#include <gtest/gtest.h>

#include <cstddef>

#include "runtime/renderer.h"

TEST(ConstantBlock, FieldOffsetsMatchTheEffectFile)
{
    EXPECT_EQ(sizeof(ConstantBuffer), 240u);
    EXPECT_EQ(offsetof(ConstantBuffer, World), 0u);
    EXPECT_EQ(offsetof(ConstantBuffer, View), 64u);
    EXPECT_EQ(offsetof(ConstantBuffer, Projection), 128u);
    EXPECT_EQ(offsetof(ConstantBuffer, atime), 192u);
    EXPECT_EQ(offsetof(ConstantBuffer, width), 196u);
    EXPECT_EQ(offsetof(ConstantBuffer, height), 200u);
    EXPECT_EQ(offsetof(ConstantBuffer, input_a), 204u);
    EXPECT_EQ(offsetof(ConstantBuffer, input_e), 220u);
    EXPECT_EQ(offsetof(ConstantBuffer, shaderMod), 224u);
    EXPECT_EQ(offsetof(ConstantBuffer, explodeTime), 228u);
    EXPECT_EQ(offsetof(ConstantBuffer, shaderFlag), 232u);
}

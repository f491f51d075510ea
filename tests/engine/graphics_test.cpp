// The world's Graphics across devices: render textures move to the device that
// draws the world, and come back to the null device when that device goes first,
// so that neither side is left holding the other's freed resources.

#include <gtest/gtest.h>

#include <memory>

#include "engine/frame/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gpu/NullDevice.h"

namespace {

using namespace Engine;

TEST(Graphics, RenderTexturesFollowTheDeviceThatDrawsTheWorldAndOutliveItSafely) {
    World world;
    Graphics& graphics = world.Get<Graphics>();
    RenderTexture map(32, 32, 0, RenderTextureFormat::ARGBHalf);
    map.EnableRandomWrite = true;
    ASSERT_TRUE(map.Create());
    EXPECT_EQ(graphics.OwnDevice().LiveResources(), 1u);

    auto drawing = std::make_unique<Gpu::NullDevice>();
    graphics.UseDevice(*drawing, "");
    EXPECT_EQ(&graphics.Device(), drawing.get());
    EXPECT_EQ(graphics.OwnDevice().LiveResources(), 0u);
    EXPECT_EQ(drawing->LiveResources(), 1u);
    std::vector<float> texels;
    EXPECT_TRUE(drawing->ReadTexture(map.DeviceTexture(), texels)) << drawing->LastError();

    // Made on the drawing device from now on, until it goes.
    RenderTexture mud(32, 32, 0, RenderTextureFormat::RHalf);
    ASSERT_TRUE(mud.Create());
    EXPECT_EQ(drawing->LiveResources(), 2u);
    drawing.reset();
    EXPECT_EQ(&graphics.Device(), &graphics.OwnDevice());
    EXPECT_EQ(graphics.OwnDevice().LiveResources(), 2u);
    EXPECT_TRUE(map.IsCreated());

    mud.Release();
    EXPECT_FALSE(mud.IsCreated());
    EXPECT_EQ(graphics.OwnDevice().LiveResources(), 1u);
    EXPECT_EQ(graphics.LiveTextures(), 1u);
}

TEST(Graphics, ATextureThatOutlivesItsWorldHoldsNothing) {
    auto map = std::make_unique<RenderTexture>(8, 8, 0, RenderTextureFormat::ARGBHalf);
    {
        World world;
        ASSERT_TRUE(map->Create());
        EXPECT_TRUE(map->IsCreated());
    }
    EXPECT_FALSE(map->IsCreated());
    EXPECT_FALSE(map->DeviceTexture());
    map.reset();  // nothing left to free, and no graphics to reach
}

}  // namespace

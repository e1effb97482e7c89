// A large mesh has its edges found on a second core while its values are written. The scene
// file and the messages must be those of a run held to one core, which does everything in turn.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/ConverterProcess.h"

using namespace testsupport;

namespace {

// A grid of quads (about 80,000 corners, above the size that gets the second core) in which
// some faces name a missing vertex and many normal numbers lie outside the normal list, so
// that both the dropped-faces line and the edge pass's own messages are written. With
// texture coordinates, the vertex block is written before the edge pass starts (the points
// are given back first).
std::string largeFaultyMesh(bool withTexture)
{
    constexpr int kSide = 142;
    std::ostringstream world;
    world << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material {} }\n"
          << "geometry IndexedFaceSet { creaseAngle 0.5\ncoord Coordinate { point [";
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) world << ' ' << x << ' ' << y << ' ' << (x * y) % 7;
    world << " ] }\n";
    if (withTexture) {
        world << "texCoord TextureCoordinate { point [";
        for (int i = 0; i < kSide * kSide; ++i) world << ' ' << i % kSide << ' ' << i / kSide;
        world << " ] }\n";
    }
    world << "normal Normal { vector [";
    for (int i = 0; i < 500; ++i) world << (i % 3 != 0 ? " 0 0 1" : " 0 1 0");
    world << " ] }\ncoordIndex [";
    std::ostringstream normalIndex;
    int face = 0;
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x, ++face) {
            const int a = y * kSide + x;
            const int d = face % 97 == 0 ? kSide * kSide + 5 : a + kSide;  // a missing vertex
            world << ' ' << a << ' ' << a + 1 << ' ' << a + kSide + 1 << ' ' << d << " -1";
            for (int corner = 0; corner < 4; ++corner) normalIndex << ' ' << (face * 7 + corner * 13) % 530;
            normalIndex << " -1";
        }
    world << " ]\nnormalIndex [" << normalIndex.str() << " ]\n} }\n";
    return world.str();
}

TEST(ParallelEdgePass, WritesWhatARunOnOneCoreWrites)
{
    if (!ta::twoProcessorsAllowed()) GTEST_SKIP() << "one processor: the edge pass never has a core of its own";

    for (const bool withTexture : {false, true}) {
        const std::string world = largeFaultyMesh(withTexture);
        const ta::ConverterResult twoCores = ta::runConverter(world, "-w");
        const ta::ConverterResult oneCore = ta::runConverterOnOneProcessor(world, "-w");

        ASSERT_EQ(twoCores.status, 0);
        ASSERT_EQ(oneCore.status, 0);
        EXPECT_GT(twoCores.scene.size(), 1000000u);
        EXPECT_EQ(twoCores.scene.find(".uv[") != std::string::npos, withTexture);
        EXPECT_TRUE(ta::withoutDateLine(twoCores.scene) == ta::withoutDateLine(oneCore.scene)) << withTexture;
        EXPECT_EQ(twoCores.errors, oneCore.errors);
        // The dropped faces are reported first, then the edge pass's normal messages.
        EXPECT_EQ(twoCores.errors.rfind("Error: face set ", 0), 0u) << twoCores.errors.substr(0, 200);
        EXPECT_NE(twoCores.errors.find("Normal index 5"), std::string::npos);
    }
}

}  // namespace

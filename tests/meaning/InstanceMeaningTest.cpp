// Worlds with USE converted with and without --instances must show the same world: the same
// meshes at the same world positions with the same colours, each instance place with the world
// matrix of its own path and its own shading-group membership. Both scene files are read back
// by the independent reader and must pass the structural checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace fs = std::filesystem;

namespace {

void appendNumber(std::string& text, double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %.4f", value == 0.0 ? 0.0 : value);  // no "-0.0000"
    text += buffer;
}

// What one mesh place shows, as text: its geometry in world space (the vertices, or the
// generator's settings and the place's world matrix) and the colour of its shading group.
std::string placeSignature(const ta::Scene& scene, const ta::Node& mesh)
{
    std::string text;
    if (scene.has(mesh, ".vt")) {
        text = "vertices";
        for (const ta::Vec3& p : scene.worldVertices(mesh)) {
            appendNumber(text, p.x);
            appendNumber(text, p.y);
            appendNumber(text, p.z);
        }
    } else {
        const std::string source = scene.sourceOf(scene.dataOf(mesh).name + ".i");
        const ta::Node* generator = scene.find(source.substr(0, source.find('.')));
        text = generator != nullptr ? generator->type : "nothing";
        if (generator != nullptr)
            for (const auto& [attribute, values] : generator->attributes) {
                text += ' ' + attribute;
                for (double value : scene.numbers(*generator, attribute)) appendNumber(text, value);
            }
        const ta::Mat4 world = scene.worldMatrix(mesh);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) appendNumber(text, world.m[row][column]);
    }
    const std::string group = scene.shadingGroupOf(mesh);
    text += " shader";
    if (group.empty()) return text + " none";
    if (group == "initialShadingGroup") return text + " default";
    std::string shader = "?";
    for (const ta::Connection& connection : scene.connections())
        if (connection.to == group + ".surfaceShader") shader = connection.from.substr(0, connection.from.find('.'));
    const ta::Node* node = scene.find(shader);
    if (node == nullptr) return text + " missing";
    for (double value : scene.numbers(*node, ".c")) appendNumber(text, value);
    return text;
}

// Every mesh place of the scene, sorted, so that two files listing them in another order compare equal.
std::vector<std::string> worldSignature(const ta::Scene& scene)
{
    std::vector<std::string> places;
    for (const ta::Node* mesh : scene.ofType("mesh")) places.push_back(placeSignature(scene, *mesh));
    std::sort(places.begin(), places.end());
    return places;
}

std::string structuralFaults(const std::string& scene)
{
    std::string faults;
    for (const SceneFileViolation& violation : checkSceneFile(scene))
        if (!violation.fromInput) faults += std::to_string(violation.line) + ": " + violation.message + "\n";
    return faults;
}

std::size_t countLines(const std::string& text, const std::string& start)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
        if (at == 0 || text[at - 1] == '\n') ++count;
    return count;
}

struct InstanceCase {
    const char* name;
    const char* world;
    std::size_t instances;  // parent -add lines expected under --instances
};

const InstanceCase kCases[] = {
    {"transform_used_twice",
     "DEF Wheel Transform { translation 1 0 0 children Shape { geometry Sphere { radius 0.5 } } }\n"
     "DEF Car Group { children [ USE Wheel Transform { translation 0 2 0 children USE Wheel } ] }\n",
     2},
    {"shape_used_again",
     "Transform { translation 1 2 3 children DEF S Shape { appearance Appearance { material Material {"
     " diffuseColor 1 0 0 } } geometry Box { size 1 2 3 } } }\n"
     "Transform { rotation 0 1 0 1.5 scale 2 2 2 children USE S }\n",
     1},
    {"instance_inside_instance",
     "DEF Screw Transform { translation 0 1 0 children Shape { appearance Appearance { material Material {"
     " diffuseColor 0 1 0 } } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
     " coordIndex [ 0 1 2 -1 ] } } }\n"
     "DEF Part Group { children [ USE Screw Transform { translation 5 0 0 children USE Screw } ] }\n"
     "Transform { translation 0 0 9 children USE Part }\n"
     "Transform { translation 0 0 -9 rotation 1 0 0 0.5 children USE Part }\n",
     4},
    // Two uses under one parent: the name is taken there, so the second is a copy (whose
    // Shape, met again, is an instance).
    {"same_parent_twice",
     "Group { children [ DEF A Transform { translation 1 0 0 children Shape { geometry Box { } } } USE A ] }\n", 1},
    // A part holding a light is written again at every use (its Shape is an instance).
    {"part_with_light",
     "DEF Lamp Transform { translation 0 3 0 children [ PointLight { } Shape { geometry Cone { } } ] }\n"
     "Transform { translation 4 0 0 children USE Lamp }\n",
     1},
    {"line_set_and_empty_group",
     "DEF L Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 1 1 ] } coordIndex [ 0 1 ] } }\n"
     "DEF E Group { }\n"
     "Transform { translation 0 5 0 children [ USE L USE E ] }\n",
     2},
};

class InstanceMeaningTest : public ::testing::TestWithParam<InstanceCase> {};

TEST_P(InstanceMeaningTest, InstancesShowTheWorldTheCopiesShow)
{
    const InstanceCase& instanceCase = GetParam();
    const std::string world = std::string("#VRML V2.0 utf8\n") + instanceCase.world;
    // Both runs in the modern form, whose statuses and files for worlds that do not load agree.
        const ta::ConverterResult copies = ta::runConverter(world, "--quiet");
    const ta::ConverterResult instances = ta::runConverter(world, "--instances");
    ASSERT_EQ(copies.status, 0) << copies.errors;
    ASSERT_EQ(instances.status, 0) << instances.errors;
    EXPECT_EQ(structuralFaults(copies.scene), "");
    EXPECT_EQ(structuralFaults(instances.scene), "") << instances.scene;
    EXPECT_EQ(countLines(copies.scene, "parent "), 0u);
    EXPECT_EQ(countLines(instances.scene, "parent -s -nc -r -add "), instanceCase.instances) << instances.scene;

    const ta::Scene copied(copies.scene), instanced(instances.scene);
    EXPECT_TRUE(copied.errors().empty());
    EXPECT_TRUE(instanced.errors().empty()) << instanced.errors().front();
    EXPECT_EQ(worldSignature(instanced), worldSignature(copied)) << instances.scene;
}

INSTANTIATE_TEST_SUITE_P(Worlds, InstanceMeaningTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InstanceCase>& info) { return std::string(info.param.name); });

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every corpus world: with --instances the file is another one (attributes at their defaults
// left out, meshes without transforms of their own, instances), but the world it shows stays
// the same, and both files pass the structural checker.
TEST(InstanceCorpusTest, EveryWorldShowsTheSameWithInstances)
{
    // VR2TARN_CORPUS names another corpus folder (a worktree that has no ../shared beside it).
    const char* elsewhere = std::getenv("VR2TARN_CORPUS");
    const fs::path corpus = elsewhere != nullptr ? fs::path(elsewhere) : fs::path(VR2TARN_SHARED_DIR) / "corpus";
    if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".wrl" || extension == ".wrz" || extension == ".gz"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int worlds = 0, instancedWorlds = 0;
    std::size_t places = 0, instances = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string world = readFile(file);
        // Both runs in the modern form, whose statuses and files for worlds that do not load agree.
        const ta::ConverterResult copies = ta::runConverter(world, "--quiet");
        const ta::ConverterResult instanced = ta::runConverter(world, "--instances");
        ASSERT_EQ(instanced.status, copies.status);
        ++worlds;
        // A world that does not load, or whose conversion is cut short, is not compared.
        if (copies.status != 0) continue;
        const std::size_t parentLines = countLines(instanced.scene, "parent -s -nc -r -add ");
        EXPECT_EQ(structuralFaults(copies.scene), "");
        EXPECT_EQ(structuralFaults(instanced.scene), "");
        const std::vector<std::string> expected = worldSignature(ta::Scene(copies.scene));
        EXPECT_EQ(worldSignature(ta::Scene(instanced.scene)), expected);
        if (parentLines > 0) ++instancedWorlds;
        instances += parentLines;
        places += expected.size();
    }
    std::printf("%d worlds, %d with instances: %zu instances, %zu mesh places compared\n", worlds, instancedWorlds,
                instances, places);
}

// The USE ladder of the hostile-input tests: each level a Group that uses the one before
// twice, once directly and once in a Transform, every level also at the top. Under --instances
// each level is written once and instanced twice, so everything but shading-group membership
// grows linearly with the levels. Membership cannot: the mesh has a place for every path to it,
// 2^(N+1) - 1 of them, and each place joins its group by its own full path, exactly once.
TEST(InstanceLadderTest, LevelsAreWrittenOnceAndEveryPlaceJoinsOnce)
{
    auto ladder = [](int levels) {
        std::string world = "#VRML V2.0 utf8\nDEF G0 Shape { geometry Box { } }\n";
        for (int i = 1; i <= levels; ++i)
            world += "DEF G" + std::to_string(i) + " Group { children [ USE G" + std::to_string(i - 1) +
                     " Transform { translation 0 " + std::to_string(i) + " 0 children USE G" + std::to_string(i - 1) +
                     " } ] }\n";
        return world;
    };
    // The bytes of every line but the `sets` lines, and the members those name.
    auto cost = [](const std::string& scene, std::size_t& members) {
        std::size_t bytes = 0;
        members = 0;
        std::istringstream lines(scene);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("sets ", 0) != 0) {
                bytes += line.size() + 1;
                continue;
            }
            std::istringstream words(line);
            std::string word;
            for (int skipped = 0; skipped < 4 && words >> word; ++skipped) {}
            while (words >> word) ++members;
        }
        return bytes;
    };
    std::size_t bytesAt[2] = {0, 0};
    const int levels[2] = {5, 10};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(levels[k]);
        const std::string world = ladder(levels[k]);
        const ta::ConverterResult instanced = ta::runConverter(world, "--instances");
        ASSERT_EQ(instanced.status, 0) << instanced.errors;
        EXPECT_EQ(structuralFaults(instanced.scene), "");
        EXPECT_EQ(countLines(instanced.scene, "parent -s -nc -r -add "), static_cast<std::size_t>(2 * levels[k]));
        std::size_t members = 0;
        bytesAt[k] = cost(instanced.scene, members);
        EXPECT_EQ(members, (std::size_t{1} << (levels[k] + 1)) - 1);
        const ta::ConverterResult copies = ta::runConverter(world, "--quiet");
        ASSERT_EQ(copies.status, 0) << copies.errors;
        const ta::Scene instancedScene(instanced.scene);
        EXPECT_TRUE(instancedScene.errors().empty());
        EXPECT_EQ(worldSignature(instancedScene), worldSignature(ta::Scene(copies.scene)));
    }
    EXPECT_LT(bytesAt[1], 3 * bytesAt[0]) << bytesAt[0] << " bytes at " << levels[0] << " levels, " << bytesAt[1]
                                           << " at " << levels[1];
}

// The assembly of bench/assembly_world.py: one part of five boxes, each in a Transform with
// a colour of its own, placed again and again with USE in Transforms on a grid. Under
// --instances every box lands where the world puts it, in its own colour, and the file is
// several times smaller than with copies. VR2TARN_ASSEMBLY_PLACEMENTS sets the number of
// placements (the bench world has 60,000).
TEST(InstanceAssemblyTest, EveryPlacementShowsThePartWhereTheWorldPutsIt)
{
    struct BoxPart {
        double t[3], size[3], colour[3];
    };
    const BoxPart parts[] = {{{0, 0, 0}, {1, 0.2, 1}, {0.8, 0.1, 0.1}},
                             {{0, 0.6, 0}, {0.3, 1, 0.3}, {0.1, 0.8, 0.1}},
                             {{0, 1.2, 0}, {0.6, 0.2, 0.6}, {0.1, 0.1, 0.8}},
                             {{0.4, 0.1, 0}, {0.1, 0.1, 0.1}, {0.8, 0.8, 0.1}},
                             {{-0.4, 0.1, 0}, {0.1, 0.1, 0.1}, {0.1, 0.8, 0.8}}};
    const char* setting = std::getenv("VR2TARN_ASSEMBLY_PLACEMENTS");
    const int placements = setting != nullptr ? std::atoi(setting) : 400;
    auto placement = [](int i) { return ta::Vec3{2.0 * (i % 250), 0.0, 2.0 * (i / 250)}; };

    std::string world = "#VRML V2.0 utf8\nDEF Bolt Group { children [\n";
    char line[256];
    for (const BoxPart& part : parts) {
        std::snprintf(line, sizeof line,
                      "Transform { translation %g %g %g children Shape { appearance Appearance { material Material {"
                      " diffuseColor %g %g %g } } geometry Box { size %g %g %g } } }\n",
                      part.t[0], part.t[1], part.t[2], part.colour[0], part.colour[1], part.colour[2], part.size[0],
                      part.size[1], part.size[2]);
        world += line;
    }
    world += "] }\n";
    std::vector<std::string> expected;
    for (int i = 0; i < placements; ++i) {
        const ta::Vec3 at = placement(i);
        if (i > 0) {
            std::snprintf(line, sizeof line, "Transform { translation %g %g %g children USE Bolt }\n", at.x, at.y, at.z);
            world += line;
        }
        for (const BoxPart& part : parts) {
            std::string box = "box";
            for (double value : {at.x + part.t[0], at.y + part.t[1], at.z + part.t[2]}) appendNumber(box, value);
            for (double value : part.size) appendNumber(box, value);
            for (double value : part.colour) appendNumber(box, value / 0.8);
            expected.push_back(box);
        }
    }
    std::sort(expected.begin(), expected.end());

    const ta::ConverterResult instanced = ta::runConverter(world, "--instances");
    ASSERT_EQ(instanced.status, 0) << instanced.errors;
    EXPECT_EQ(structuralFaults(instanced.scene), "");
    EXPECT_EQ(countLines(instanced.scene, "parent -s -nc -r -add "), static_cast<std::size_t>(placements - 1));
    const ta::Scene scene(instanced.scene);
    ASSERT_TRUE(scene.errors().empty()) << scene.errors().front();
    std::vector<std::string> boxes;
    for (const ta::Node* mesh : scene.ofType("mesh")) {
        std::string box = "box";
        const ta::Mat4 worldMatrix = scene.worldMatrix(*mesh);
        for (int row = 0; row < 3; ++row) appendNumber(box, worldMatrix.m[row][3]);
        const std::string source = scene.sourceOf(scene.dataOf(*mesh).name + ".i");
        const ta::Node* cube = scene.find(source.substr(0, source.find('.')));
        ASSERT_NE(cube, nullptr) << mesh->path;
        for (const char* attribute : {".w", ".h", ".d"})
            for (double value : scene.numbers(*cube, attribute)) appendNumber(box, value);
        const std::string signature = placeSignature(scene, *mesh);
        box += signature.substr(signature.find(" shader") + 7);
        boxes.push_back(box);
    }
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes.size(), expected.size());
    EXPECT_TRUE(boxes == expected) << "the boxes differ from the world's";

    // Both runs in the modern form, whose statuses and files for worlds that do not load agree.
        const ta::ConverterResult copies = ta::runConverter(world, "--quiet");
    if (copies.status == 0) {
        const double ratio = double(copies.scene.size()) / double(instanced.scene.size());
        std::printf("%d placements: copies %zu bytes, instances %zu bytes (%.2f x smaller)\n", placements,
                    copies.scene.size(), instanced.scene.size(), ratio);
        // Each placement still writes its own transform, the instance line and, for every box,
        // the full path by which that place joins its shading group.
        EXPECT_GE(ratio, 10.0);
    }
}

}  // namespace

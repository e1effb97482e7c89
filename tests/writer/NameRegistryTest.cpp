// The name registry's rules: hierarchy names unique among siblings, scene-wide names unique
// everywhere, the smallest free "_N" suffix, and names asked for many times.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "writer/NameRegistry.h"

using namespace vr2tarn;

TEST(NameRegistry, SiblingAndSceneRules)
{
    NameRegistry names;
    const int root = names.addFixed(NameRegistry::kNoParent, "root");
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(names.claimChild(root, "Box", a), "Box");
    EXPECT_EQ(names.claimChild(root, "Box", b), "Box_1");  // a sibling has it
    EXPECT_EQ(names.claimChild(a, "Box", c), "Box");       // another parent: free
    EXPECT_EQ(names.claimUnique("Box"), "Box_2");          // scene-wide: any node having it counts
    EXPECT_EQ(names.claimChild(b, "Box_2", d), "Box_2_1"); // ... and then no hierarchy node may take it
    EXPECT_EQ(names.claimUniqueChild(c, "Mesh", d), "Mesh");
    EXPECT_EQ(names.claimChild(root, "Mesh", d), "Mesh_1");
    EXPECT_EQ(names.claimUnique("lambert1"), "lambert1_1");  // the scene's own nodes are reserved
    EXPECT_EQ(names.claimChild(root, "Box_3", d), "Box_3");  // a suffixed wanted name is an ordinary name
    EXPECT_EQ(names.claimChild(root, "Box", d), "Box_4");    // Box_1 to Box_3 are taken by then
    EXPECT_EQ(names.claimChild(c, "Box", d), "Box");
    EXPECT_EQ(names.claimChild(c, "Box", d), "Box_1");
}

TEST(NameRegistry, ManyClaimsOfOneNameGetConsecutiveSuffixes)
{
    NameRegistry names;
    const int root = names.addFixed(NameRegistry::kNoParent, "root");
    std::set<std::string> given;
    int id = 0;
    for (int k = 0; k < 50000; ++k) {
        const std::string unique = names.claimUnique("Mat");
        EXPECT_EQ(unique, k == 0 ? "Mat" : "Mat_" + std::to_string(k));
        given.insert(unique);
        given.insert(names.claimChild(root, "t", id));
    }
    EXPECT_EQ(given.size(), 100000u);
}

// Names of every length, many sharing their first 8 or 16 bytes, through several growths of
// the table: each is found again after the growths (its second claim gets "_1").
TEST(NameRegistry, NamesAreFoundAgainAfterTheTableGrows)
{
    NameRegistry names;
    std::vector<std::string> wanted = {""};
    for (int k = 0; k < 20000; ++k) {
        wanted.push_back(std::string(static_cast<std::size_t>(k % 24), 'x') + std::to_string(k));
        wanted.push_back("abcdefgh" + std::to_string(k));
        wanted.push_back("abcdefghijklmnop" + std::to_string(k) + "tail");
    }
    for (const std::string& name : wanted) { EXPECT_EQ(names.claimUnique(name), name); }
    for (const std::string& name : wanted) { EXPECT_EQ(names.claimUnique(name), name + "_1"); }
}

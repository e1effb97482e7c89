// A node's name lies in place up to 15 characters and on the heap beyond: every length and
// every change between the two keeps the text, its own text included.
#include <gtest/gtest.h>

#include <string>

#include "orrery/node/NodeName.h"

using namespace orrery;

namespace {

TEST(NodeName, KeepsEveryLengthAndEveryChangeBetweenInPlaceAndHeap)
{
    const std::string lengths[] = {"", "a", std::string(14, 'b'), std::string(15, 'c'), std::string(16, 'd'),
                                   std::string(300, 'e')};
    for (const std::string& first : lengths) {
        for (const std::string& second : lengths) {
            NodeName name;
            EXPECT_TRUE(name.empty());
            name.assign(first.c_str());
            EXPECT_EQ(name.c_str(), first);
            EXPECT_EQ(name.empty(), first.empty());
            EXPECT_TRUE(name.equals(first.c_str()));
            name.assign(second.c_str());
            EXPECT_EQ(name.c_str(), second) << first.size() << " then " << second.size();
            // Its own text given back to it.
            name.assign(name.c_str());
            EXPECT_EQ(name.c_str(), second);
            EXPECT_EQ(name.equals("x"), second == "x");
        }
    }
    NodeName name;
    name.assign(std::string(40, 'f').c_str());
    name.assign(nullptr);
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(name.equals(nullptr));
    name.assign("kept");
    name.clear();
    EXPECT_STREQ(name.c_str(), "");
}

}  // namespace

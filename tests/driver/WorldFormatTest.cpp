#include <gtest/gtest.h>

#include <string>

#include "driver/WorldFormat.h"

using namespace vr2tarn;

// What the first bytes of a file say it is; an empty answer lets the reader try it.
TEST(WorldFormat, FirstBytesName) {
    struct Case {
        std::string head;
        std::string says;  // the start of the answer
    } cases[] = {
        {"#VRML V2.0 utf8\nGroup { }", ""},
        {"#VRML V2.0 utf8", ""},
        {"#VRML V1.0 ascii\nSeparator { }", "VRML 1.0 is not supported; only VRML97"},
        {"#X3D V3.0 utf8\n", "X3D (classic encoding) is not supported"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE X3D", "X3D (XML encoding) is not supported"},
        {"<?xml version=\"1.0\"?>\n<svg>", "XML is not a VRML97 world"},
        {"#VRML V3.0 utf8\r\n", "\"#VRML V3.0 utf8\" is not a VRML97 header"},
        {"//Tarn ASCII 7.0 scene\n", "this is a Tarn scene file, not a VRML97 world"},
        {"", "the file is empty"},
        {"Group { }", "not a VRML97 world"},
        {" #VRML V2.0 utf8", "not a VRML97 world"},  // the header must open the file
    };
    for (const Case& c : cases) {
        const std::string says = foreignFormatOf(c.head);
        EXPECT_EQ(says.substr(0, c.says.size()), c.says) << c.head;
        EXPECT_EQ(says.empty(), c.says.empty()) << c.head;
    }
}

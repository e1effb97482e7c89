// The font and tessellation libraries are loaded by a run that builds a Text, and by no other:
// their start-up was most of the run on a small world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ConverterProcess.h"

namespace {

using testsupport::ta::runConverter;

// The dynamic loader's list of the libraries a run opened (on its standard error).
std::string librariesOpenedBy(const std::string& world)
{
    ::setenv("LD_DEBUG", "files", 1);
    const auto result = runConverter(world);
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(result.status, 0) << result.errors;
    return result.errors;
}

TEST(TextLibraryLoadingTest, OnlyARunThatBuildsTextOpensTheFontLibraries)
{
    const std::string withoutText = librariesOpenedBy("#VRML V2.0 utf8\nShape { geometry Box {} }\n");
    ASSERT_NE(withoutText.find("libz.so"), std::string::npos) << "the loader's list was not captured";
    for (const char* library : {"libfreetype", "libfontconfig", "libGLU"})
        EXPECT_EQ(withoutText.find(library), std::string::npos) << library;

    const std::string withText = librariesOpenedBy("#VRML V2.0 utf8\nShape { geometry Text { string \"A\" } }\n");
    for (const char* library : {"libfreetype", "libfontconfig", "libGLU"})
        EXPECT_NE(withText.find(library), std::string::npos) << library;
}

}  // namespace

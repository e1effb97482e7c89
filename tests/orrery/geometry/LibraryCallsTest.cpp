/*
 * Opens a shared library by name at run time and looks up functions in it, checking both success
 * and failure; zlib must be installed.
 */
#include "orrery/geometry/LibraryCalls.h"

#include <gtest/gtest.h>

namespace {

using orrery::LibraryCalls;

TEST(LibraryCallsTest, FindsFunctionsOfAnOpenedLibraryAndNothingOfAMissingOne)
{
    const LibraryCalls zlib("libz.so.1");
    ASSERT_TRUE(zlib.isOpen());
    const char* (*version)() = nullptr;
    ASSERT_TRUE(zlib.find(version, "zlibVersion"));
    EXPECT_EQ(version()[0], '1');
    int (*missing)() = nullptr;
    EXPECT_FALSE(zlib.find(missing, "noSuchFunctionInZlib"));
    EXPECT_EQ(missing, nullptr);

    const LibraryCalls absent("libno-such-library.so.9");
    EXPECT_FALSE(absent.isOpen());
    EXPECT_FALSE(absent.find(version, "zlibVersion"));
    // The failed lookup clears the pointer, which still held zlib's function from above.
    EXPECT_EQ(version, nullptr);
}

}  // namespace

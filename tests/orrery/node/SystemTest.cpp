/*
 * Checks the default behaviour of System, which takes messages and requests for outside services,
 * and SystemCapture, which takes its place in systemServices for as long as it lives. The channel
 * tests compare exact text, because the channels differ in what they add to a message. The hook
 * tests cover network, browser, clock and file deletion, and a table covers taking host and port
 * out of a url.
 */
#include "orrery/node/System.h"

#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace orrery;
using namespace testsupport;

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(SystemChannels, DefaultSystemWritesErrorWarningAndStatusToStandardError)
{
    System system;
    CaptureStderr();
    system.error("Invalid type (%s) for %s", "SFFloat", "x");
    system.warning("PROTO %s already defined\n", "Box");
    system.status("loading %d", 1);
    system.debug("never %s\n", "seen");
    // error writes its text as given, warning puts "Warning: " in front, status adds a newline and
    // debug writes nothing, hence no break between x and Warning.
    EXPECT_EQ(GetCapturedStderr(),
              "Invalid type (SFFloat) for xWarning: PROTO Box already defined\nloading 1\n");
}

TEST(SystemChannels, StatusSuppressesOnlyImmediateRepeats)
{
    System system;
    CaptureStderr();
    system.status("A");
    system.status("A");
    system.status("B");
    // Only the last status text counts as a repeat, so A after B is written again.
    system.status("A");
    EXPECT_EQ(GetCapturedStderr(), "A\nB\nA\n");
}

TEST(SystemChannels, LongTextsAreNotCut)
{
    System system;
    std::string longText(5000, 'x');
    CaptureStderr();
    system.status("%s", longText.c_str());
    system.error("%s", longText.c_str());
    EXPECT_EQ(GetCapturedStderr(), longText + "\n" + longText);
}

TEST(SystemChannels, CaptureRecordsEachChannelAndRestoresThePreviousSystem)
{
    System* before = systemServices;
    {
        SystemCapture capture;
        EXPECT_EQ(systemServices, &capture);
        systemServices->error("e%d", 1);
        systemServices->warning("w\n");
        systemServices->status("s");
        systemServices->debug("d %s\n", "line");
        EXPECT_EQ(capture.errors(), "e1");
        EXPECT_EQ(capture.warnings(), "Warning: w\n");
        EXPECT_EQ(capture.statuses(), "s\n");
        EXPECT_EQ(capture.debugs(), "d line\n");
        EXPECT_EQ(capture.all(), "e1Warning: w\ns\n");
    }
    EXPECT_EQ(systemServices, before);
}

TEST(SystemHooks, NetworkAndBrowserHooksReportFailure)
{
    System system;
    EXPECT_FALSE(system.openInBrowser("http://example/x.html", 0, nullptr));
    EXPECT_EQ(system.openSocket("host", 80), -1);
    EXPECT_FALSE(system.fetchRemote("http://example/x.wrl", "http").has_value());
}

TEST(SystemHooks, ClockIsSecondsSinceEpochWithMillisecondSteps)
{
    System system;
    double now = system.now();
    EXPECT_GT(now, 1.5e9);   // after 2017
    double millis = (now - static_cast<double>(static_cast<long long>(now))) * 1000.0;
    // Adding 0.5 and truncating rounds to the nearest millisecond. Doubles of this size lie about
    // 0.00024 ms apart, so the fraction is not exact and needs the tolerance.
    EXPECT_NEAR(millis, static_cast<double>(static_cast<long long>(millis + 0.5)), 1e-3);
}

TEST(SystemHooks, DeleteFileRemovesTheFile)
{
    System system;
    std::string path = testing::TempDir() + "system_delete_test.tmp";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is deleted.
    std::ofstream(path) << "x";
    EXPECT_EQ(system.deleteFile(path.c_str()), 0);
    EXPECT_NE(system.deleteFile(path.c_str()), 0);
}

struct HostCase {
    const char* url;
    const char* host;
    int port;   // expected port; the initial value 7 means untouched
};

class HostFromUrl : public testing::TestWithParam<HostCase> {};

TEST_P(HostFromUrl, ExtractsHostAndPort)
{
    System system;
    int port = 7;
    EXPECT_STREQ(system.hostFromUrl(GetParam().url, &port), GetParam().host);
    EXPECT_EQ(port, GetParam().port);
}

// A colon after the slash that ends the host is no port, a port that is not a number leaves 7 in
// place, and one too large for int is held at 2147483647. Without a host the result is an empty
// string, not null.
INSTANTIATE_TEST_SUITE_P(
    Urls, HostFromUrl,
    testing::Values(HostCase{"http://www.example.com:8080/world.wrl", "www.example.com", 8080},
                    HostCase{"http://host/path:1", "host", 7},
                    HostCase{"ftp://host:x/", "host", 7},
                    HostCase{"http://host:99999999999999/", "host", 2147483647},
                    HostCase{"world.wrl", "", 7},
                    HostCase{"file://", "", 7},
                    HostCase{"C:\\worlds\\a.wrl", "", 7}));

/*
 * Follows three messages through the process-wide diagnostics route, capturing stderr around each
 * stage to see which of them reach it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"

namespace {

TEST(Diagnostics, GoToStderrUntilASinkTakesThemAndAgainOnceItIsRemoved)
{
    testing::internal::CaptureStderr();
    platform::Diagnose("first");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n");

    std::vector<std::string> seen;
    // The result tells whether a sink was set before. This one refers to a local vector, so it
    // must be removed before the test ends.
    EXPECT_FALSE(platform::SetDiagnosticSink([&](const std::string& message) { seen.push_back(message); }));
    testing::internal::CaptureStderr();
    platform::Diagnose("second");
    EXPECT_TRUE(platform::SetDiagnosticSink(nullptr));
    platform::Diagnose("third");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "third\n");
    EXPECT_EQ(seen, std::vector<std::string>{"second"});
}

}  // namespace

// A process ended from within for a reason outside its own flow (its display lost) lets the writes
// in progress finish first, for a limited time; the test hooks can hold a file's data sync.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kernel32/durable_write.h"
#include "kernel32/sync.h"
#include "kernel32/wait.h"

namespace {

using namespace std::chrono_literals;

class AwaitWrites : public testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AwaitWrites, WaitsForTheWriteInProgress)
{
    EXPECT_EXIT(
        {
            HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            std::thread writer([started] {
                const platform::WriteInProgress writing;
                SetEvent(started);
                // Long enough for an end that did not wait to come first.
                std::this_thread::sleep_for(200ms);
                std::fprintf(stderr, "written\n");
            });
            writer.detach();
            WaitForSingleObject(started, INFINITE);
            platform::AwaitWritesInProgress(60s);
            std::_Exit(3);
        },
        testing::ExitedWithCode(3), "^written\n$");
}

TEST_F(AwaitWrites, ReturnsAtTheLimitWhenAWriteDoesNotFinish)
{
    const platform::WriteInProgress neverFinished;
    const auto start = std::chrono::steady_clock::now();
    platform::AwaitWritesInProgress(50ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms) << "returned with a write in progress";
}

int g_syncs = 0;

TEST(SyncFileData, CallsTheHookThenSyncs)
{
    char name[] = "/tmp/durable_write_XXXXXX";
    const int file = ::mkstemp(name);
    ASSERT_GE(file, 0);
    g_syncs = 0;
    platform::SetFileSyncHook([] { ++g_syncs; });
    EXPECT_EQ(platform::SyncFileData(file), 0);
    EXPECT_EQ(platform::SyncFileData(-1), -1);
    platform::SetFileSyncHook(nullptr);
    EXPECT_EQ(platform::SyncFileData(file), 0);
    EXPECT_EQ(g_syncs, 2);
    ::close(file);
    ::unlink(name);
}

}  // namespace

// The frame step on a thread context over the recording backend, with fake windows, a probe
// subsystem that logs its client's frame callbacks, and an injected clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Frame/FrameClock.h"
#include "Gx/Frame/FrameRate.h"
#include "Gx/Frame/FrameWindow.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/Stopwatch.h"
#include "d3d11/recording.h"
#include "testhooks/testhooks.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;

std::vector<std::string> g_log;

void Log(std::string line)
{
    g_log.push_back(std::move(line));
}

std::vector<std::string> TakeLog()
{
    return std::exchange(g_log, {});
}

// A subsystem with one GPU client and a last-render callback, registered before main. The
// client logs only while the whole order is checked.
bool g_logClient;
void* ProbeGlobalInit(unsigned)
{
    Gx::RegisterGpuClient(Gx::GpuClient{"Probe",
                                        [](void*) {
                                            if (g_logClient)
                                                Log("client begin frame");
                                        },
                                        [](void*) {
                                            if (g_logClient)
                                                Log("client end frame");
                                        },
                                        nullptr, nullptr, nullptr, nullptr});
    Gx::RegisterLastRenderCallback([] { Log("last render"); });
    return nullptr;
}
Gx::Subsystem g_probe;
const bool g_registered = (Gx::RegisterSubsystem(g_probe, ProbeGlobalInit, nullptr, nullptr, nullptr), true);

class FakeWindow final : public Gx::FrameWindow {
public:
    FakeWindow(std::string name, bool mouseInside, bool cursor, float refresh = 60.0f)
        : m_name(std::move(name)),
          m_mouseInside(mouseInside),
          m_cursor(cursor),
          m_refresh(refresh)
    {
        Gx::AttachWindow(*this);
    }
    ~FakeWindow() override { Gx::DetachWindow(*this); }

    void Bind() override { Log(m_name + " bind"); }
    void DrawLetterbox() override { Log(m_name + " letterbox"); }
    bool MouseInside() const override { return m_mouseInside; }
    bool HasMouseCallback() const override { return m_cursor; }
    void CallMouseCallback() override { Log(m_name + " cursor"); }
    void Present(UINT interval) override { Log(m_name + " present " + std::to_string(interval)); }
    int ClientWidth() const override { return 1280; }
    int ClientHeight() const override { return 720; }
    float RefreshRate() const override { return m_refresh; }

private:
    std::string m_name;
    bool m_mouseInside;
    bool m_cursor;
    float m_refresh;
};

// Counter units are the record's frequency (ticks per second of the real counter).
class FakeClock final : public FrameClock {
public:
    ULONGLONG Counter() override { return now; }
    void Yield() override
    {
        ++yields;
        now += step;
    }
    DWORD TickCount() override { return tick; }

    ULONGLONG now = 0;
    ULONGLONG step = 1;
    unsigned yields = 0;
    DWORD tick = 0;
};

class FrameStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_registered);
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        record = ThreadContextRecord::Find();
        clock.now = ULONGLONG(record->lastFrameCounter);
        clock.tick = record->rateAverageStartTick;
        SetFrameClock(&clock);
        TakeLog();
    }
    void TearDown() override
    {
        SetFrameClock(nullptr);
        record->beginFrameFunctions.clear();
        record->lateFrameFunctions.clear();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    ULONGLONG Period() const { return ULONGLONG(record->counterFrequencyDouble / 60.0 + 0.5); }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    ThreadContextRecord* record = nullptr;
    FakeClock clock;
};

FrameCallback g_phase[3];

TEST_F(FrameStepTest, StepsRunInOrder)
{
    FakeWindow first("first", false, true);
    FakeWindow second("second", true, true);
    g_phase[0].Register(0, [] { Log("phase 0"); });
    g_phase[1].Register(1, [] { Log("phase 1"); });
    g_phase[2].Register(2, [] { Log("phase 2"); });
    AddBeginFrameFunction([] { Log("begin function"); });
    AddLateFrameFunction([] { Log("late function"); });
    record->endFrameFunctions.push_back([] { Log("end function"); });
    recorder->ClearLog();
    g_logClient = true;

    const std::uint32_t frame = GetFrameNumber();
    AdvanceFrame();
    g_logClient = false;
    EXPECT_THAT(TakeLog(), ElementsAre("first bind", "last render", "second bind", "last render", "first letterbox",
                                       "second letterbox", "second bind", "second cursor",  // only where the mouse is
                                       "phase 1", "end function", "client end frame", "first present 1",
                                       "second present 0", "phase 0", "begin function", "client begin frame",
                                       "first bind", "phase 2", "late function"));
    EXPECT_EQ(GetFrameNumber(), frame + 1);
    EXPECT_EQ(record->mouseInside, 1);
    // Submission, then the flush before presenting.
    const auto calls = recorder->Log();
    const auto execute = std::find_if(
        calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("Immediate ExecuteCommandList"); });
    const auto flush = std::find(calls.begin(), calls.end(), "Immediate Flush()");
    EXPECT_TRUE(execute < flush && flush != calls.end());

    for (FrameCallback& node : g_phase) {
        node.Unlink();
    }
    record->endFrameFunctions.clear();
}

TEST_F(FrameStepTest, MouseInsideFollowsTheWindows)
{
    AdvanceFrame();
    EXPECT_EQ(record->mouseInside, 0);  // no window
    FakeWindow outside("outside", false, false);
    AdvanceFrame();
    EXPECT_EQ(record->mouseInside, 0);
    FakeWindow inside("inside", true, false);
    AdvanceFrame();
    EXPECT_EQ(record->mouseInside, 1);
}

TEST(FrameRateSettings, SwapIntervalTable)
{
    struct Case {
        float refresh, target;
        unsigned interval;
    };
    const Case cases[] = {
        {60, 60, 1},  {60, 30, 2}, {120, 60, 2}, {59.94f, 60, 1}, {75, 60, 0},
        {144, 60, 0}, {0, 60, 0},  {60, 0, 1},   {144, 0, 1},
    };
    for (const Case& c : cases) {
        Gx::FrameRateSettings settings;
        settings.refreshRate = c.refresh;
        settings.targetFrameRate = c.target;
        EXPECT_EQ(settings.ChooseSwapInterval(), c.interval) << c.refresh << " Hz at " << c.target;
    }
}

TEST_F(FrameStepTest, TargetFrameTimeAndFrameTime)
{
    Gx::FrameRateSettings& settings = context->GetFrameRateSettings();
    // No target, no refresh: the measured time.
    clock.now += 2 * Period();
    AdvanceFrame();
    EXPECT_FLOAT_EQ(Gx::GetFrameTime(), float(2.0 / 60.0));

    FakeWindow window("window", false, false, 60.0f);
    Gx::UpdateRefreshRate(*context);
    EXPECT_EQ(settings.refreshRate, 60.0f);
    EXPECT_FLOAT_EQ(Gx::GetFrameTime(), 1.0f / 60.0f);

    Gx::SetTargetFrameRate(30);
    EXPECT_FLOAT_EQ(Gx::GetFrameTime(), 1.0f / 30.0f);
    Gx::SetTargetFrameRate(0);
    EXPECT_FLOAT_EQ(settings.targetFrameTime, 1.0f / 60.0f);

    // A rate that would make the pacing wait endless is refused and changes nothing.
    Gx::SetTargetFrameRate(30);
    for (const float bad : {-60.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(Gx::SetTargetFrameRate(bad), Exception) << bad;
        EXPECT_EQ(settings.targetFrameRate, 30.0f);
    }
}

TEST_F(FrameStepTest, LatenessCarriesOverAtMostTwoFrames)
{
    // At 75 Hz the swap does not wait for the blank (interval 0): the pacing alone holds the rate.
    FakeWindow window("window", false, false, 75.0f);
    Gx::UpdateRefreshRate(*context);
    Gx::SetTargetFrameRate(60);
    const ULONGLONG period = Period();

    // 3.5 periods late: no wait, and two periods carried, not 2.5.
    clock.now += period * 7 / 2;
    AdvanceFrame();
    EXPECT_EQ(clock.yields, 0u);
    EXPECT_EQ(ULONGLONG(record->carriedLateness), 2 * period);

    // The carried lateness covers the next frame whole and half of the one after.
    AdvanceFrame();
    EXPECT_EQ(clock.yields, 0u);
    EXPECT_EQ(ULONGLONG(record->carriedLateness), period);
    clock.now += period / 2;
    AdvanceFrame();
    EXPECT_EQ(clock.yields, 0u);
    EXPECT_EQ(ULONGLONG(record->carriedLateness), period / 2);

    // Now a frame waits until just over the rest of its period.
    clock.step = period / 8;
    AdvanceFrame();
    EXPECT_EQ(clock.yields, 5u);  // (period - period / 2) / step rounded up, past the boundary
    EXPECT_LT(ULONGLONG(record->carriedLateness), clock.step);
    EXPECT_THAT(TakeLog(), testing::Contains("window present 0"));
}

// When the present waits for the blank, the blank paces the frame and the pacing must not wait a
// second time: a frame whose blank came back a little before the target is due at once (waiting
// on would start the next frame past its blank). Without that wait, or without a window, the
// pacing holds the target.
TEST_F(FrameStepTest, AFramePacedByTheBlankWaitsOnce)
{
    struct Case {
        float refresh;  // 0: no window
        std::string present;
        bool waits;
    };
    for (const Case& c : {Case{60.0f, "window present 1", false}, Case{120.0f, "window present 2", false},
                          Case{75.0f, "window present 0", true}, Case{0.0f, "", true}}) {
        std::optional<FakeWindow> window;
        if (c.refresh != 0.0f)
            window.emplace("window", false, false, c.refresh);
        Gx::UpdateRefreshRate(*context);
        Gx::SetTargetFrameRate(60);
        const ULONGLONG period = Period();
        clock.step = period / 64;
        clock.yields = 0;
        record->carriedLateness = 0;
        TakeLog();

        const ULONGLONG start = clock.now;
        clock.now += period - period / 16;  // the blank came back a little early
        AdvanceFrame();
        EXPECT_EQ(clock.yields != 0, c.waits) << c.refresh;
        EXPECT_EQ(clock.now - start >= period, c.waits) << c.refresh;
        EXPECT_EQ(record->carriedLateness, c.waits ? LONGLONG(clock.now - start - period) : 0) << c.refresh;
        if (!c.present.empty()) {
            EXPECT_THAT(TakeLog(), testing::Contains(c.present)) << c.refresh;
        }

        // A present that came back at once (a hidden window) still holds the frame to half the
        // target period when the blank paces, to the whole period when it does not.
        const ULONGLONG next = clock.now;
        record->carriedLateness = 0;
        AdvanceFrame();
        EXPECT_GT(clock.now - next, c.waits ? period : period / 2) << c.refresh;
        EXPECT_LE(clock.now - next, (c.waits ? period : period / 2) + clock.step) << c.refresh;
    }
}

// A scripted run must show the same frames on any machine: there a frame lasts its target time,
// however long it took, and nothing waits; a stopwatch reads that time.
TEST_F(FrameStepTest, UnderTheTestHooksFramesLastTheirTargetTimeWithoutWaiting)
{
    FakeWindow window("window", false, false);
    Gx::UpdateRefreshRate(*context);
    Gx::SetTargetFrameRate(30);
    clock.step = Period() / 8;
    platform::testhooks::Configure("", 0, "1 focus\n");
    const Stopwatch stopwatch;
    const LONGLONG start = record->lastFrameCounter;
    clock.now += 5 * Period();  // a slow frame, then one that took no time at all
    AdvanceFrame();
    AdvanceFrame();
    const float timed = stopwatch.Seconds();
    platform::testhooks::Configure("", 0, "");
    EXPECT_EQ(clock.yields, 0u);
    EXPECT_EQ(ULONGLONG(record->lastFrameCounter - start), 2 * ULONGLONG(record->counterFrequencyDouble / 30 + 0.5));
    EXPECT_FLOAT_EQ(record->frameTimeFloat, 1.0f / 30.0f);
    EXPECT_NEAR(timed, 2.0f / 30.0f, 0.002f);
}

TEST_F(FrameStepTest, RateIsAveragedEveryThousandMilliseconds)
{
    const ULONGLONG period = Period();
    clock.now += period;
    AdvanceFrame();
    EXPECT_NEAR(record->frameRate, 60.0, 1e-4);
    EXPECT_EQ(record->averageFrameRate, 0.0f);
    clock.now += period / 2;  // a 120 Hz frame
    clock.tick += 1000;
    AdvanceFrame();
    EXPECT_NEAR(record->averageFrameRate, 90.0f, 1e-3);
    EXPECT_EQ(record->ratesSummed, 0u);
    EXPECT_EQ(record->rateSum, 0.0f);
    EXPECT_NEAR(record->frameTimeFloat, 1.0f / 120.0f, 1e-6);
}

int g_ran;
void Counted()
{
    ++g_ran;
}
void AddsAnother()
{
    Log("adds");
    RemoveBeginFrameFunction(AddsAnother);
    AddBeginFrameFunction([] { Log("added"); });
}

TEST_F(FrameStepTest, BeginFrameFunctionAddedDuringThePassRunsInIt)
{
    AddBeginFrameFunction(AddsAnother);
    AddBeginFrameFunction([] { Log("existing"); });
    AdvanceFrame();
    // The remove shifted "existing" into the slot just run; the added one still ran after.
    EXPECT_THAT(TakeLog(), ElementsAre("adds", "added"));
    AdvanceFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("existing", "added"));

    record->beginFrameFunctions.clear();
    AddBeginFrameFunction(Counted);
    AddBeginFrameFunction(AddsAnother);
    AddBeginFrameFunction(Counted);
    RemoveBeginFrameFunction(Counted);
    RemoveBeginFrameFunction(Counted);
    RemoveBeginFrameFunction(Counted);  // absent: ignored
    ASSERT_EQ(record->beginFrameFunctions.size(), 1u);
    EXPECT_EQ(record->beginFrameFunctions[0], &AddsAnother);
}

FrameCallback g_self, g_a, g_b;

TEST_F(FrameStepTest, FrameCallbackLinks)
{
    g_a.Register(0, [] { Log("a"); });
    g_self.Register(0, [] {
        Log("self");
        g_self.Unlink();  // its own node: allowed while the list runs
    });
    g_b.Register(0, [] { Log("b"); });
    AdvanceFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("a", "self", "b"));
    EXPECT_EQ(g_self.phase, -1);
    EXPECT_EQ(g_self.owner, nullptr);

    g_a.Register(2, [] { Log("a in phase 2"); });  // moves to the tail of phase 2
    g_self.Register(3, [] { Log("never"); });      // no such phase: stays unlinked
    EXPECT_EQ(g_self.phase, -1);
    EXPECT_EQ(g_self.next, nullptr);
    AdvanceFrame();
    EXPECT_THAT(TakeLog(), ElementsAre("b", "a in phase 2"));
    EXPECT_EQ(record->frameCallbacks[0].head, &g_b);
    EXPECT_EQ(record->frameCallbacks[0].tail, &g_b);

    {
        FrameCallback scoped;
        scoped.Register(2, [] { Log("scoped"); });
        EXPECT_EQ(record->frameCallbacks[2].tail, &scoped);
    }
    EXPECT_EQ(record->frameCallbacks[2].tail, &g_a);
    g_a.Unlink();
    g_b.Unlink();
    g_b.Unlink();
    EXPECT_EQ(record->frameCallbacks[0].head, nullptr);
    EXPECT_EQ(record->frameCallbacks[2].head, nullptr);
}

bool g_closed;

TEST_F(FrameStepTest, LateFunctionCancelsTheThreadAfterPresentAndPump)
{
    FakeWindow window("window", false, false);
    Gx::UpdateRefreshRate(*context);
    AddLateFrameFunction([] {
        if (g_closed) {
            throw xCancelThread{0};
        }
    });
    AddLateFrameFunction([] { Log("after"); });
    AdvanceFrame();
    EXPECT_THAT(TakeLog(), testing::Contains("after"));

    g_closed = true;
    const std::uint32_t frame = GetFrameNumber();
    bool cancelled = false;
    try {
        AdvanceFrame();
    } catch (const xCancelThread& cancel) {
        cancelled = true;
        EXPECT_EQ(cancel.exitCode, 0);
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(GetFrameNumber(), frame + 1);
    const auto log = TakeLog();
    EXPECT_THAT(log, testing::Contains("window present 1"));
    EXPECT_THAT(log, testing::Not(testing::Contains("after")));
    g_closed = false;
}

TEST(FrameStep, ThreadWithoutRecordIsLeftAlone)
{
    std::thread other([] {
        AdvanceFrame();
        EXPECT_EQ(GetFrameNumber(), 0u);
        EXPECT_EQ(ThreadContextRecord::Find(), nullptr);
        FrameCallback node;
        EXPECT_THROW(node.Register(0, [] {}), Exception);
        EXPECT_THROW(AddLateFrameFunction([] {}), Exception);
        EXPECT_THROW(Gx::GetFrameTime(), Exception);
    });
    other.join();
}

TEST(FrameStep, WithoutGraphicsContextTheFrameIsMeasuredUnpaced)
{
    std::thread other([] {
        ThreadContextRecordRef record;
        FakeClock clock;
        clock.now = ULONGLONG(record->lastFrameCounter) + 1000;
        SetFrameClock(&clock);
        AdvanceFrame();
        SetFrameClock(nullptr);
        EXPECT_EQ(GetFrameNumber(), 1u);
        EXPECT_EQ(clock.yields, 0u);
        EXPECT_DOUBLE_EQ(record->frameTime, 1000.0 / record->counterFrequencyDouble);
    });
    other.join();
}

}  // namespace
}  // namespace Ostrel

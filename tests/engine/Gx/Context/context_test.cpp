// Global and per-thread graphics contexts over three registered subsystems, on the recording
// backend. The subsystems log every callback; switches make chosen callbacks fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Device/DxException.h"
#include "d3d11/recording.h"

namespace {

using Ostrel::Gx::GlobalContext;
using Ostrel::Gx::GpuClient;
using Ostrel::Gx::Subsystem;
using Ostrel::Gx::ThreadContext;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Guards g_log, because ContextsOnTwoThreadsShareTheGlobalInitialisation runs callbacks on a
// second thread. Log and TakeLog both take it, so neither may be called while it is held.
std::mutex g_logLock;
std::vector<std::string> g_log;
// Each thread starts with its own copy set to "main", so another thread has to assign its name
// before it makes a context, or its lines would pass for the main thread's.
thread_local std::string t_thread = "main";

void Log(const std::string& line)
{
    std::lock_guard lock(g_logLock);
    g_log.push_back(t_thread + ": " + line);
}

std::vector<std::string> TakeLog()
{
    std::lock_guard lock(g_logLock);
    // The exchange hands over the lines and leaves the log empty, so each call returns just what
    // was logged since the previous one.
    return std::exchange(g_log, {});
}

// The switches outlive a single test, so SetUp assigns a fresh value. A test that wants a callback
// to fail sets its switch after that, before it makes a context.
struct Switches {
    bool gammaGlobalInitThrows = false;
    bool gammaThreadInitThrows = false;
    std::string registrationFromThreadInit;  // what RegisterGpuClient threw from a threadInit
} g_switches;

// The name is a template argument so that the lambdas can use it without capturing anything. It
// has to be an array with static storage, which is why the names below are constexpr arrays at
// namespace scope.
template <const char* Name>
GpuClient Client()
{
    return GpuClient{Name,
                     [](void*) { Log(std::string("begin frame ") + Name); },
                     [](void*) { Log(std::string("end frame ") + Name); },
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr};
}

constexpr char kAlpha[] = "Alpha";
constexpr char kGamma1[] = "Gamma1";
constexpr char kGamma2[] = "Gamma2";
// Their values are never read. Their addresses serve as the global data of the two subsystems, so
// alpha's callbacks can tell whether they were handed the pointer that its global init returned.
int g_alphaGlobal, g_gammaGlobal;

void* AlphaGlobalInit(unsigned index)
{
    Log("global init alpha " + std::to_string(index));
    // Allowed here, since this is a global init. It gives Alpha client index 1, after the "<null>"
    // entry at index 0.
    Ostrel::Gx::RegisterGpuClient(Client<kAlpha>());
    return &g_alphaGlobal;
}
void AlphaGlobalShutdown(void* data)
{
    Log(data == &g_alphaGlobal ? "global shutdown alpha" : "alpha: wrong data");
}
void* AlphaThreadInit(void* global)
{
    Log(global == &g_alphaGlobal ? "thread init alpha" : "alpha: wrong global data");
    // This registration is expected to be refused, as the global init phase is over. The exception
    // is caught here so that thread init goes on, and its text is kept for
    // ClientsAndLastRenderCallbacksRegisterOnlyDuringGlobalInit to check.
    try {
        Ostrel::Gx::RegisterGpuClient(Client<kAlpha>());
    } catch (const Ostrel::Exception& e) {
        g_switches.registrationFromThreadInit = e.what();
    }
    // The value 1 marks this as alpha's data when a test reads it back through
    // GetClientThreadData. Ownership passes to AlphaThreadShutdown, which deletes it.
    return new int(1);
}
void AlphaThreadShutdown(void* data)
{
    Log("thread shutdown alpha");
    delete static_cast<int*>(data);
}

void* GammaGlobalInit(unsigned index)
{
    Log("global init gamma " + std::to_string(index));
    // The line is logged before the throw, so a failed attempt still shows in the log. At this
    // point gamma has registered nothing.
    if (g_switches.gammaGlobalInitThrows)
        Ostrel::Throw("gamma global init failed");
    // Two clients from one subsystem let the tests check that both get the same thread data
    // pointer.
    Ostrel::Gx::RegisterGpuClient(Client<kGamma1>());
    Ostrel::Gx::RegisterGpuClient(Client<kGamma2>());
    Ostrel::Gx::RegisterLastRenderCallback([] {});
    return &g_gammaGlobal;
}
void GammaGlobalShutdown(void*)
{
    Log("global shutdown gamma");
}
void* GammaThreadInit(void*)
{
    Log("thread init gamma");
    // Throws before the allocation, so there is nothing to free when gamma's thread shutdown is
    // not called after this failure.
    if (g_switches.gammaThreadInitThrows)
        Ostrel::Throw("gamma thread init failed");
    return new int(3);
}
void GammaThreadShutdown(void* data)
{
    Log("thread shutdown gamma");
    delete static_cast<int*>(data);
}

// Alpha (index 0), a record without callbacks (1) and gamma (2), registered before main.
Subsystem g_alpha, g_bare, g_gamma;
// Runs during static initialisation. The order of the calls sets the indexes passed to the global
// inits: the record without callbacks takes 1 and logs nothing, which is why gamma reports 2.
const bool g_registered = [] {
    Ostrel::Gx::RegisterSubsystem(g_alpha, AlphaGlobalInit, AlphaGlobalShutdown, AlphaThreadInit, AlphaThreadShutdown);
    Ostrel::Gx::RegisterSubsystem(g_bare, nullptr, nullptr, nullptr, nullptr);
    Ostrel::Gx::RegisterSubsystem(g_gamma, GammaGlobalInit, GammaGlobalShutdown, GammaThreadInit, GammaThreadShutdown);
    return true;
}();

class GxContextTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_registered);
        // Has to come before the test makes a device, so that its calls reach this recorder and
        // FailNext can act on them.
        platform::d3d11::InstallBackend(recorder);
        g_switches = {};
        // Throws away lines left by the test before. A context still alive at the end of a test
        // body logs its shutdown after that body's last TakeLog, and those lines would upset the
        // exact lists expected here.
        TakeLog();
    }
    void TearDown() override
    {
        // The locals of the test body are gone by now, so a context found here is held by
        // something else and would carry its state into the next test.
        EXPECT_FALSE(GlobalContext::TryGet()) << "a context outlived its test";
        platform::d3d11::InstallBackend(nullptr);
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
};

TEST_F(GxContextTest, FirstContextInitialisesGloballyThenForItsThreadThenBeginsFrames)
{
    auto context = ThreadContext::MakeRef();
    // Global init finishes for all subsystems before any thread init starts, and frames begin once
    // the thread data exists. ElementsAre also fixes the order within each phase: subsystems by
    // index, clients by registration.
    EXPECT_THAT(TakeLog(), ElementsAre("main: global init alpha 0", "main: global init gamma 2",
                                       "main: thread init alpha", "main: thread init gamma", "main: begin frame Alpha",
                                       "main: begin frame Gamma1", "main: begin frame Gamma2"));
    EXPECT_THAT(recorder->Log(), testing::Contains("D3D11CreateDevice"));

    const auto& global = *context->GetGlobalContext();
    // The "<null>" entry at index 0, one client from alpha and two from gamma make 4.
    ASSERT_EQ(4u, global.GetGpuClientCount());
    EXPECT_EQ("<null>", global.GetGpuClient(0).name);
    EXPECT_EQ("Alpha", global.GetGpuClient(1).name);
    EXPECT_EQ("Gamma1", global.GetGpuClient(2).name);
    EXPECT_EQ("Gamma2", global.GetGpuClient(3).name);
    // The one callback comes from GammaGlobalInit.
    EXPECT_EQ(1u, global.GetLastRenderCallbacks().size());
    // Each client gets the thread data of the subsystem that registered it.
    EXPECT_EQ(nullptr, context->GetClientThreadData(0));
    EXPECT_EQ(1, *static_cast<int*>(context->GetClientThreadData(1)));
    EXPECT_EQ(3, *static_cast<int*>(context->GetClientThreadData(2)));
    // Clients 2 and 3 were both registered by gamma, so the pointers themselves must match, not
    // just the value 3.
    EXPECT_EQ(context->GetClientThreadData(2), context->GetClientThreadData(3));

    // A second MakeRef on the same thread returns the existing context. The empty log afterwards
    // shows that it ran no init and began no frame.
    EXPECT_EQ(context, ThreadContext::MakeRef());
    EXPECT_EQ(context, ThreadContext::Get());
    EXPECT_TRUE(TakeLog().empty());

    context.reset();
    // Frames end in client order while the data they use still exists. Then the subsystems go down
    // in reverse, thread data before global data, so gamma is shut down before alpha in both
    // phases.
    EXPECT_THAT(TakeLog(), ElementsAre("main: end frame Alpha", "main: end frame Gamma1", "main: end frame Gamma2",
                                       "main: thread shutdown gamma", "main: thread shutdown alpha",
                                       "main: global shutdown gamma", "main: global shutdown alpha"));
    EXPECT_FALSE(ThreadContext::Get());
}

TEST_F(GxContextTest, ContextsOnTwoThreadsShareTheGlobalInitialisation)
{
    auto context = ThreadContext::MakeRef();
    // Drops the main thread's start-up lines, so the list expected below begins with the second
    // thread.
    TakeLog();
    std::thread second([] {
        // Set before MakeRef, since the init callbacks log under this name.
        t_thread = "second";
        auto own = ThreadContext::MakeRef();
        EXPECT_NE(own, nullptr);
        EXPECT_NE(own->GetDeviceContext().Get(), nullptr);
        // Marks the point where the context is complete. The lines after it come from own being
        // released as the lambda returns.
        Log("made");
    });
    // Joining before the main context is released fixes the order of the log: every line of the
    // second thread comes before the first shutdown line of the main one.
    second.join();
    context.reset();
    // The second thread logs neither global init nor global shutdown. The global data goes down
    // after the main thread's context, which was the last one using it.
    EXPECT_THAT(TakeLog(),
                ElementsAre("second: thread init alpha", "second: thread init gamma", "second: begin frame Alpha",
                            "second: begin frame Gamma1", "second: begin frame Gamma2", "second: made",
                            "second: end frame Alpha", "second: end frame Gamma1", "second: end frame Gamma2",
                            "second: thread shutdown gamma", "second: thread shutdown alpha", "main: end frame Alpha",
                            "main: end frame Gamma1", "main: end frame Gamma2", "main: thread shutdown gamma",
                            "main: thread shutdown alpha", "main: global shutdown gamma",
                            "main: global shutdown alpha"));
}

TEST_F(GxContextTest, FailingThreadInitialisationRollsBackWithoutClientCallbacks)
{
    g_switches.gammaThreadInitThrows = true;
    // The inner catch checks the text and throws again, so that EXPECT_THROW can check the type as
    // well.
    EXPECT_THROW(
        {
            try {
                ThreadContext::MakeRef();
            } catch (const Ostrel::Exception& e) {
                EXPECT_STREQ("gamma thread init failed", e.what());
                throw;
            }
        },
        Ostrel::Exception);
    // Just alpha finished its thread init, so just alpha gets a thread shutdown. Both global inits
    // had succeeded and are undone in reverse. No frame had begun, hence no begin or end lines.
    EXPECT_THAT(TakeLog(),
                ElementsAre("main: global init alpha 0", "main: global init gamma 2", "main: thread init alpha",
                            "main: thread init gamma", "main: thread shutdown alpha", "main: global shutdown gamma",
                            "main: global shutdown alpha"));
    EXPECT_FALSE(ThreadContext::Get());

    g_switches.gammaThreadInitThrows = false;
    auto context = ThreadContext::MakeRef();
    // Seeing the global init again shows that the failed attempt left no global context behind for
    // this one to reuse.
    EXPECT_THAT(TakeLog(), testing::Contains("main: global init alpha 0"));
}

TEST_F(GxContextTest, FailingGlobalInitialisationShutsDownWhatWasInitialised)
{
    g_switches.gammaGlobalInitThrows = true;
    EXPECT_THROW(ThreadContext::MakeRef(), Ostrel::Exception);
    // Gamma's global init threw, so its shutdown is not called, and no thread init was reached.
    EXPECT_THAT(TakeLog(),
                ElementsAre("main: global init alpha 0", "main: global init gamma 2", "main: global shutdown alpha"));
    g_switches.gammaGlobalInitThrows = false;
    auto context = ThreadContext::MakeRef();
    // Alpha had already registered its client in the failed attempt. A count of 4 rather than 5
    // shows that this registration did not carry over into the new context.
    EXPECT_EQ(4u, context->GetGlobalContext()->GetGpuClientCount());
}

TEST_F(GxContextTest, FailedDeferredContextLeavesNothingInitialised)
{
    // Makes the next CreateDeferredContext call on the recorder return this code.
    recorder->FailNext("CreateDeferredContext", E_OUTOFMEMORY);
    try {
        ThreadContext::MakeRef();
        FAIL() << "no exception";
    } catch (const Ostrel::DxException& e) {
        EXPECT_THAT(e.what(), StartsWith("Gx : CreateDeferredContext() failed\nE_OUTOFMEMORY:\n"));
    }
    // The global inits ran but no thread init did, so the deferred context is created between the
    // two phases. A failure there has to undo the global phase alone.
    EXPECT_THAT(TakeLog(), ElementsAre("main: global init alpha 0", "main: global init gamma 2",
                                       "main: global shutdown gamma", "main: global shutdown alpha"));
}

TEST_F(GxContextTest, ClientsAndLastRenderCallbacksRegisterOnlyDuringGlobalInit)
{
    const char* message = "Gx::RegisterGpuClient() - only allowed during subsystem globalInit";
    try {
        Ostrel::Gx::RegisterGpuClient(Client<kAlpha>());
        FAIL() << "no exception without a context";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ(message, e.what());
    }
    auto context = ThreadContext::MakeRef();
    // Filled in by AlphaThreadInit while MakeRef was running. The global context existed by then,
    // so registration depends on the phase and not merely on a context being there.
    EXPECT_EQ(message, g_switches.registrationFromThreadInit);
    try {
        Ostrel::Gx::RegisterLastRenderCallback([] {});
        FAIL() << "no exception with a live context";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ("Gx::RegisterLastRenderCallback() - only allowed during subsystem globalInit", e.what());
    }
    // The two refused client registrations, one before the context and one during thread init,
    // added nothing.
    EXPECT_EQ(4u, context->GetGlobalContext()->GetGpuClientCount());
}

TEST_F(GxContextTest, GlobalContextKeepsToItsOneDevice)
{
    try {
        // With no global context, Get throws, whereas TryGet in TearDown gives a value that tests
        // false.
        GlobalContext::Get();
        FAIL() << "no exception";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ("Ostrel::Gx::GlobalContext not created", e.what());
    }
    const auto device = Ostrel::CreateD3dDevice(nullptr);
    const auto global = GlobalContext::MakeRef(device.Get(), nullptr);
    EXPECT_EQ(device.Get(), global->GetDevice().Get());
    EXPECT_EQ(global, GlobalContext::MakeRef(device.Get(), nullptr));
    // No device is named here, so the existing context is returned whichever device it uses.
    EXPECT_EQ(global, GlobalContext::MakeRefDefault());
    EXPECT_EQ(global, GlobalContext::Get());
    // Made while the first device is still held, so the two pointers are sure to differ.
    const auto other = Ostrel::CreateD3dDevice(nullptr);
    try {
        GlobalContext::MakeRef(other.Get(), nullptr);
        FAIL() << "no exception";
    } catch (const Ostrel::Exception& e) {
        EXPECT_STREQ(
            "GlobalContext::MakeRef() - cannot use specified device.  A GlobalContext already exists using a different "
            "device.",
            e.what());
    }
}

TEST_F(GxContextTest, SubmitExecutesTheThreadsCommandsOnTheImmediateContext)
{
    auto context = ThreadContext::MakeRef();
    context->GetDeviceContext()->DrawIndexed(3, 0, 0);
    // Clears what was logged up to here, so the lines matched below can come only from Submit.
    recorder->ClearLog();
    context->Submit();
    const auto log = recorder->Log();
    EXPECT_THAT(log, testing::Contains(StartsWith("Immediate ExecuteCommandList(CommandList#")));
    // The draw was recorded on the thread's own device context. It shows up as a replay once the
    // immediate context executes the command list.
    EXPECT_THAT(log, testing::Contains("replay DrawIndexed(3, 0, 0)"));

    // Set after a successful Submit, so the failure hits the second one, whose exception must
    // carry the message and the name of the code.
    recorder->FailNext("FinishCommandList", DXGI_ERROR_DEVICE_REMOVED);
    try {
        context->Submit();
        FAIL() << "no exception";
    } catch (const Ostrel::DxException& e) {
        EXPECT_THAT(e.what(), StartsWith("Gx : FinishCommandList() failed\nDXGI_ERROR_DEVICE_REMOVED:\n"));
    }
}

}  // namespace

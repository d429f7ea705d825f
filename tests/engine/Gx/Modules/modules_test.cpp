// Linking the engine modules registers them before main, in their fixed order, although this
// program calls none of their code: render targets, developer text, primitive geometry (global
// state only), basic drawing, lighting; the GPU clients follow as "<null>", "RenderTarget",
// "BasicDraw", "Deep".

#include <gtest/gtest.h>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Registry/Subsystem.h"
#include "Gx/RenderTarget/RenderTargetClient.h"
#include "d3d11/recording.h"

namespace Ostrel::Gx {
namespace {

TEST(ModulesTest, RegisteredInOrderBeforeMain)
{
    std::vector<Subsystem> records;
    {
        SpinLock::Guard guard(SubsystemRegistry::Lock());
        records = SubsystemRegistry::Records();
    }
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].globalInit, &RenderTargetClient::GlobalInit);
    for (const unsigned withThreadState : {0u, 1u, 3u, 4u})
        EXPECT_NE(records[withThreadState].threadInit, nullptr) << withThreadState;
    EXPECT_EQ(records[2].threadInit, nullptr);  // primitive geometry
    EXPECT_NE(records[2].globalInit, nullptr);

    platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
    {
        const auto context = ThreadContext::MakeRef();
        const GlobalContext& global = *context->GetGlobalContext();
        ASSERT_EQ(global.GetGpuClientCount(), 4u);
        EXPECT_EQ(global.GetGpuClient(0).name, "<null>");
        EXPECT_EQ(global.GetGpuClient(1).name, "RenderTarget");
        EXPECT_EQ(global.GetGpuClient(2).name, "BasicDraw");
        EXPECT_EQ(global.GetGpuClient(3).name, "Deep");
        const ThreadContextRecord* record = ThreadContextRecord::Current();
        EXPECT_NE(record->renderTargetState, nullptr);
        EXPECT_NE(record->developerTextState, nullptr);
        EXPECT_NE(record->basicDrawState, nullptr);
        EXPECT_NE(record->lightingState, nullptr);
    }
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace
}  // namespace Ostrel::Gx

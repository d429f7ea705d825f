// The demo models drawn by the engine from in front, lit only by a light beside the camera: the
// faces turned to the camera are the ones drawn, so the models show lit, not their dark insides;
// the figure's light map is brighter above than below; and its clip moves its bones from where
// the rig puts them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Model/Model.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "support/driver_environment.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace Ostrel;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr UINT kSize = 64;

class DemoFacesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + m_folder.string());
        ASSERT_EQ(made.status, 0) << made.output;
        ::setenv("OSTREL_RESOURCE_PATH", m_folder.c_str(), 1);
        m_context = Gx::ThreadContext::MakeRef();
        m_target.emplace(*m_context, kSize, kSize);
    }
    void TearDown() override
    {
        m_context.reset();
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_folder);
    }

    // The model drawn rigid, or posed at the start of the clip, into the target, seen from (x, y, 10) down -z across 2
    // x half world units, with no ambient light and one white light at the camera; the brightest channel of the
    // target's centre.
    int CentreSeenFromFront(const char* file, float x, float y, float half, const char* clip = nullptr)
    {
        GfxSubsystem::Lighting lighting = {};
        lighting.lights[0] = {{x, y, 10.0f, 100.0f}, {1, 1, 1, 0}};
        GfxSubsystem::SetLighting(lighting);
        Xfm<3, float> view;
        view.Identity();
        view.t = {-x, -y, -10.0f};
        m_target->Begin(0x000000, Gx::MakeOrthographic(-half, half, -half, half, 0, 20), view);
        Xfm<3, float> placement;
        GfxSubsystem::SetModelTransform(placement.Identity());
        {
            const Reference<Model> model = Model::GetByName(file, 0);
            if (clip) {
                const Reference<Resource>& resource = *model->GetResource();
                const Reference<AnimationInstance> instance = AnimationInstance::Create(
                    *model->GetRig(), Animation::Get(resource, resource->FindAnimation(clip)), 0.0f);
                instance->SetTime(0.0f);
                model->DrawPosed(*instance->GetPose());
            } else {
                model->Draw();
            }
        }
        m_target->Finish();
        const auto centre = m_target->Pixel(int(kSize / 2), int(kSize / 2));
        return std::max({centre[0], centre[1], centre[2]});
    }

    fs::path m_folder = fs::temp_directory_path() / ("demo_faces_" + std::to_string(::getpid()));
    std::shared_ptr<Gx::ThreadContext> m_context;
    std::optional<Testing::OffscreenTarget> m_target;
};

TEST_F(DemoFacesTest, FacesTurnedToTheCameraAreDrawn)
{
    // Seen from inside, a face turns away from the light and is black.
    EXPECT_GT(CentreSeenFromFront("figure.model", 0.0f, 1.4f, 1.5f), 60) << "the figure's body";
    EXPECT_GT(CentreSeenFromFront("demo.model", 0.0f, 0.0f, 2.0f), 60) << "the demo cube";
    EXPECT_GT(CentreSeenFromFront("Coin.model", 0.0f, 0.35f, 0.5f), 60) << "a coin's face, a cylinder's cap";
    EXPECT_GT(CentreSeenFromFront("Umbrella.model", 0.0f, 0.6f, 0.3f), 60) << "the furled umbrella, a cylinder's side";
}

TEST_F(DemoFacesTest, TheLightMapLightsTheFigureFromAbove)
{
    // The left arm's paint, high and low, each lit alike by the light at the camera.
    const int high = CentreSeenFromFront("figure.model", -0.45f, 1.8f, 0.05f);
    const int low = CentreSeenFromFront("figure.model", -0.45f, 1.2f, 0.05f);
    EXPECT_GT(high, low + 40);
}

TEST_F(DemoFacesTest, TheWavingFigureKeepsItsHeadOnItsShoulders)
{
    // At the clip's start the head has not turned: it stands where the rig puts it.
    EXPECT_GT(CentreSeenFromFront("figure.model", 0.0f, 2.2f, 0.1f, "Wave"), 60);
}

}  // namespace

// Scenes: objects deleted once through the queue after the processes ran, the order in which a
// scene deletes what is left, the walk over its objects, what it draws, and RunUntilClosed's
// frames against the screen transition.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Frame/FrameClock.h"
#include "Ui/Scene/Scene.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/target_window.h"
#include "support/driver_environment.h"

namespace Ostrel::Ui {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

using testing::ElementsAre;

std::vector<std::string> g_log;

// An object that logs its deletion; its process logs every update.
class Probe : public Object {
public:
    Probe(Scene& scene, std::string name)
        : Object(scene),
          m_name(std::move(name)),
          m_process(scene.Processes(), {this, [](void* self) { g_log.push_back(static_cast<Probe*>(self)->m_name); }})
    {
    }
    ~Probe() override { g_log.push_back("~" + m_name); }

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    Process m_process;
};

class SceneTest : public testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(SceneTest, DeleteLaterDeletesOnceAfterTheProcessesRan)
{
    Scene scene;
    auto* a = new Probe(scene, "a");
    new Probe(scene, "b");
    EXPECT_EQ(scene.ObjectCount(), 2u);
    a->DeleteLater();
    a->DeleteLater();
    EXPECT_TRUE(a->IsQueuedForDeletion());
    scene.Update();
    EXPECT_THAT(g_log, ElementsAre("a", "b", "~a"));
    EXPECT_EQ(scene.ObjectCount(), 1u);
    g_log.clear();
    scene.Update();
    EXPECT_THAT(g_log, ElementsAre("b"));
}

TEST_F(SceneTest, DestroyingASceneDeletesQueuedObjectsFirstThenTheRestInOrder)
{
    {
        Scene scene;
        new Probe(scene, "a");
        auto* b = new Probe(scene, "b");
        new Probe(scene, "c");
        auto* d = new Probe(scene, "d");
        delete new Probe(scene, "gone");  // an object deleted directly leaves both lists
        d->DeleteLater();
        b->DeleteLater();
        g_log.clear();
    }
    EXPECT_THAT(g_log, ElementsAre("~d", "~b", "~a", "~c"));
}

TEST_F(SceneTest, TheWalkGoesOverTheObjectsAliveOldestFirst)
{
    Scene scene;
    EXPECT_EQ(scene.FirstObject(), nullptr);
    auto* a = new Probe(scene, "a");
    auto* b = new Probe(scene, "b");
    new Probe(scene, "c");
    auto* d = new Probe(scene, "d");
    delete a;
    delete d;
    b->DeleteLater();
    std::vector<std::string> walked;
    for (Object* object = scene.FirstObject(); object != nullptr; object = object->NextInScene())
        walked.push_back(static_cast<Probe*>(object)->Name());
    EXPECT_THAT(walked, ElementsAre("b", "c"));
}

TEST_F(SceneTest, TheSceneDrawsLayerZeroOnly)
{
    Testing::TargetWindow window(64, 48);
    Scene scene;
    const auto log = [](void* name) { g_log.push_back(static_cast<const char*>(name)); };
    Visible zero(&scene.Layer(0)->Root(), {const_cast<char*>("zero"), log});
    Visible one(&scene.Layer(1)->Root(), {const_cast<char*>("one"), log});
    window.Begin(0xFFFFFF);
    scene.Draw();
    window.Finish();
    EXPECT_THAT(g_log, ElementsAre("zero"));
    EXPECT_EQ(window.At(0, 0), (std::array<int, 3>{0, 0, 0}));  // cleared to black
    EXPECT_THAT([&] { scene.Layer(2); },
                testing::ThrowsMessage<Exception>("Ui::Scene::Layer() - there is no layer 2 (0 or 1)"));
}

// A clock whose waits pass at once, so that frames paced at 4 a second take no time.
class InstantClock final : public FrameClock {
public:
    ULONGLONG Counter() override { return m_now; }
    void Yield() override { m_now += 1'000'000'000'000ull; }
    DWORD TickCount() override { return 0; }

private:
    ULONGLONG m_now = 0;
};

TEST_F(SceneTest, RunUntilClosedRunsFramesUntilTheOverlayCoveredTwoOfThem)
{
    Testing::TargetWindow window(64, 48);
    InstantClock clock;
    SetFrameClock(&clock);
    Gx::SetTargetFrameRate(4.0f);  // each frame moves the transition by 0.5
    Scene scene;
    new Probe(scene, "frame");

    RunUntilClosed(scene);
    EXPECT_THAT(g_log, ElementsAre("frame", "frame", "frame"));  // openness 0.5, 0, 0
    EXPECT_TRUE(Transition::IsClosed());

    g_log.clear();
    RunUntilClosed(scene);
    EXPECT_THAT(g_log, ElementsAre());
    SetFrameClock(nullptr);
}

}  // namespace
}  // namespace Ostrel::Ui

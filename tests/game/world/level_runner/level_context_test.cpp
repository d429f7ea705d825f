// One level's context: the world built from the scene around a player made through the runner's
// seam, the level step's answers, and the pause of the level's sound sources.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "particle/ParticleBankWriter.h"
#include "scene/SceneWriter.h"
#include "support/data_folder.h"
#include "support/driver_environment.h"
#include "testhooks/testhooks.h"
#include "world/entity_factory/entity_factory.h"
#include "world/level_events/event_system.h"
#include "world/level_particles/particle_system.h"
#include "world/level_runner/level_context.h"
#include "world/level_runner/level_loop.h"

namespace {

// Initialised before main runs, which registers the driver environment in time for RUN_ALL_TESTS;
// gtest owns the object and deletes it.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

using strings = std::vector<std::string>;

// The body the fake player lends to the level. It stands at the origin whatever start the level
// hands to set_position, because the fake only logs that call.
struct standing_player : tal::point, tal::target, tal::mortal {
    Ostrel::Matrix<1, 3, float> position() const override { return {0, 0, 0}; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 100; }
};

class fake_player : public tal::runner_player {
public:
    explicit fake_player(strings& log) : m_log(log) {}

    // Each call answers with roles of the same m_body, so the level deals with one body for as
    // long as the player lives.
    tal::level_player roles() override { return tal::level_player_of(m_body); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override
    {
        // The casts drop the decimals: std::to_string of the float 1 would give "1.000000", while
        // the log is to read "position 1 2 3".
        m_log.push_back("position " + std::to_string(int(start.x)) + " " + std::to_string(int(start.y)) + " " +
                        std::to_string(int(start.z)));
    }
    void enter_world(tal::player_spaces& spaces) override
    {
        // Kept as a copy, so the test can compare the spaces with the loader's own after the
        // constructor has returned.
        entered = spaces;
        m_log.push_back("enter world");
    }
    void update() override { m_log.push_back("update"); }
    const Ostrel::View& update_camera() override
    {
        m_log.push_back("camera");
        return m_view;
    }
    void draw_hud() override {}
    void draw_status_hud() override {}
    // Both questions about finishing read the one flag, so a test can't make them disagree.
    bool level_finished() override { return finished_now; }
    bool finished() override { return finished_now; }
    bool leave_requested() override { return leave_now; }
    void quit_level() override {}

    bool finished_now = false;
    bool leave_now = false;
    tal::player_spaces entered;

private:
    // Refers to the fixture's log, which therefore has to outlive the player.
    strings& m_log;
    boost::shared_ptr<standing_player> m_body = boost::make_shared<standing_player>();
    Ostrel::View m_view;
};

// A level entity that hears the sound sources' pause and resume.
struct speaker : tal::mortal {};

// The start is the scene's first entity and the speaker its second, so the log can show that the
// player is placed only once the speaker exists, not in scene order.
std::vector<std::uint8_t> test_scene()
{
    tools::SceneWriter writer;
    writer.AddEntity("PlayerStart").Vector("pos", {1, 2, 3});
    writer.AddEntity("Speaker").String("nodeName", "Speaker1");
    return writer.Write();
}

class LevelContextTest : public testing::Test {
protected:
    LevelContextTest()
    {
        // Each global bank gets a file with no effects in it, so that the level's load finds the
        // banks in the test's folder.
        for (const char* bank : tal::global_particle_banks())
            m_folder.Write(bank, tools::particle::WriteParticleBank({}));
        m_folder.Write("test.lvl.scene", test_scene());
        tools::SceneWriter startless;
        startless.AddEntity("Speaker").String("nodeName", "Speaker1");
        m_folder.Write("startless.lvl.scene", startless.Write());
        // The factories and the player maker capture the fixture, so any level made from these
        // services must be gone before the fixture is.
        services.classes.register_factories = [this](tal::entity_factory& factory) {
            factory.register_type("Speaker", [this](const Ostrel::EntityData&, tal::entity_factory_data& level) {
                log.push_back("created Speaker");
                const auto entity = boost::make_shared<speaker>();
                // The owner receives the entity before it subscribes, and the same pointer goes
                // into each subscription as its last argument.
                level.owner().add(entity);
                // The names are string literals, so the pointer that each handler captures by
                // value stays valid long after this loop has ended.
                for (const char* name : {"GLOBAL_PAUSE_SOUND_SOURCES", "GLOBAL_UNPAUSE_SOUND_SOURCES"})
                    tal::subscribe_level_event(
                        *level.event_system(), name,
                        [this, name](const tal::event_subscription&) { log.push_back(std::string("heard ") + name); },
                        entity);
                return boost::shared_ptr<const void>(entity);
            });
        };
        // Records what the level handed over and keeps a second reference to the player, through
        // which a test can steer it and read it while the level runs.
        services.make_player = [this](const tal::player_services& made_with) {
            log.push_back("made player");
            given = made_with;
            player = boost::make_shared<fake_player>(log);
            return player;
        };
    }

    // The loading screen draws between slow stages of the load.
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_graphics = Ostrel::Gx::ThreadContext::MakeRef();
    testsupport::DataFolder m_folder{"level_context_test"};
    strings log;
    tal::level_services services;
    tal::player_services given;
    boost::shared_ptr<fake_player> player;
    Ostrel::Ui::Scene ui_scene;
};

TEST_F(LevelContextTest, ThePlayerIsMadeWithTheLevelsServicesPlacedAtTheStartAndEntersTheWorld)
{
    tal::level_context level(services, ui_scene, nullptr, "test.lvl.scene");
    // The order matters as much as the entries: the player exists before the entities are created,
    // is placed only when they are there, and enters the world last.
    EXPECT_EQ(log, (strings{"made player", "created Speaker", "position 1 2 3", "enter world"}));

    tal::loader& loader = *level.world().loader();
    EXPECT_EQ(given.events, loader.event_system());
    EXPECT_EQ(given.objectives, loader.objectives());
    EXPECT_EQ(given.pickups, loader.pickup_space());
    EXPECT_EQ(given.animation_events, loader.animation_events_handler());
    EXPECT_EQ(player->entered.processes, loader.process_space());
    EXPECT_EQ(player->entered.visibles, loader.visible_space());
    EXPECT_EQ(player->entered.bodies, loader.body_space());
    EXPECT_EQ(player->entered.triggers, loader.trigger_space());
}

// The refusal comes late in the load: the player has been made and the speaker created, but there
// is no "position" and no "enter world" in the log.
TEST_F(LevelContextTest, ALevelWithoutAPlayerStartIsRefusedByName)
{
    try {
        tal::level_context level(services, ui_scene, nullptr, "startless.lvl.scene");
        // Reached only if the constructor didn't throw; without it the test would pass when the
        // level is accepted.
        ADD_FAILURE() << "a level without a start was played";
    } catch (const Ostrel::Exception& error) {
        EXPECT_STREQ(error.what(), "Level scene \"startless.lvl.scene\" has no \"PlayerStart\" node: the avatar has "
                                   "nowhere to start");
    }
    EXPECT_EQ(log, (strings{"made player", "created Speaker"}));
}

// Leaving outranks finishing: with both flags set the step answers level_step_leave. Whatever the
// answer, the step updates the player first and asks for the camera after that.
TEST_F(LevelContextTest, TheStepAnswersFromThePlayer)
{
    tal::level_context level(services, ui_scene, nullptr, "test.lvl.scene");
    const struct {
        bool finished;
        bool leave;
        int result;
    } cases[] = {
        {false, false, tal::level_step_go_on},
        {true, false, tal::level_step_finished},
        {false, true, tal::level_step_leave},
        {true, true, tal::level_step_leave},
    };
    for (const auto& c : cases) {
        player->finished_now = c.finished;
        player->leave_now = c.leave;
        // Drops the lines of the level's construction or of the case before, so that only this one
        // step is compared.
        log.clear();
        EXPECT_EQ(level.step(), c.result) << c.finished << c.leave;
        EXPECT_EQ(log, (strings{"update", "camera"}));
    }
}

// Pausing reaches the speaker inside the call itself. Resuming is only queued by its call: the log
// stays as it was until the next step, where the speaker hears it ahead of the player's update.
TEST_F(LevelContextTest, SoundSourcesPauseAtOnceAndResumeWithTheNextWorldUpdate)
{
    tal::level_context level(services, ui_scene, nullptr, "test.lvl.scene");
    log.clear();
    level.pause_sound_sources();
    EXPECT_EQ(log, strings{"heard GLOBAL_PAUSE_SOUND_SOURCES"});
    level.unpause_sound_sources();
    EXPECT_EQ(log, strings{"heard GLOBAL_PAUSE_SOUND_SOURCES"});
    level.step();
    EXPECT_EQ(log,
              (strings{"heard GLOBAL_PAUSE_SOUND_SOURCES", "heard GLOBAL_UNPAUSE_SOUND_SOURCES", "update", "camera"}));
}

// A stage of the load that takes longer than a frame (here each half of the player's making) is
// followed by a step of the loading screen, so the screen never stands still for the whole load.
// Under the test hooks the screen moves only with the stages' own frames, so a scripted run keeps
// its frame numbers.
TEST_F(LevelContextTest, TheLoadingScreenMovesOnAfterEachSlowStage)
{
    // A copy of the fixture's maker, taken before the member is replaced; the replacement calls
    // it, and going through services.make_player instead would call itself without end.
    const tal::player_maker made = services.make_player;
    std::uint32_t before = 0, after = 0;
    // 40 ms is longer than a frame even at 30 frames a second, which is about 33 ms.
    const auto slow = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    services.make_player = [&](const tal::player_services& made_with) {
        slow();
        // The two readings enclose nothing but show_progress, so their difference is the number of
        // frames that this one call displayed.
        before = Ostrel::GetFrameNumber();
        made_with.show_progress();
        after = Ostrel::GetFrameNumber();
        // The second slow half ends after the maker has returned, so its loading step falls
        // between the after and end readings.
        slow();
        return made(made_with);
    };
    for (const bool scripted : {false, true}) {
        // A non-empty script switches the hooks on for the second round, and an empty one leaves
        // them off for the first.
        platform::testhooks::Configure("", 0, scripted ? "1 focus\n" : "");
        const std::uint32_t start = Ostrel::GetFrameNumber();
        {
            // The level lives in a block of its own, so its destruction is also over when the end
            // frame is read.
            tal::level_context level(services, ui_scene, nullptr, "test.lvl.scene");
        }
        const std::uint32_t end = Ostrel::GetFrameNumber();
        // Takes the script away again, so that the hooks don't stay on for the tests that follow
        // in the same process.
        platform::testhooks::Configure("", 0, "");
        // A step is two display frames.
        EXPECT_EQ(after - before, scripted ? 0u : 2u) << scripted;
        // A lower bound, because further stages may also turn out slow on a busy machine and add
        // steps of their own. For the scripted round the equality below is the exact check.
        EXPECT_GE(end - after, scripted ? 0u : 2u) << scripted;
        if (scripted) {
            EXPECT_EQ(end, start);
        }
    }
}

}  // namespace

// The player around a recording avatar: input handed over through the camera, held back by
// freezes and locks, the size eased on the shrink machine's event, the level's end, the camera's
// events, collection and the objective direction.

#include "player/player/player.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/Ui/Support/target_window.h"
#include "fake_avatar.h"
#include "game/player/hud_content/hud_content.h"
#include "game/services/support/scripted_input.h"
#include "player/pickups/pickup.h"
#include "player/pickups/pickup_space.h"
#include "services/controls/game_controls.h"
#include "support/driver_environment.h"
#include "user32/keys.h"
#include "world/level_events/event_system.h"
#include "world/objectives/objectives.h"

namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

using vec2 = tal::player_avatar::vec2;
using vec3 = tal::player_avatar::vec3;
constexpr float half_root_two = 0.70710677f;

// Runs a player without a level, on spaces and services the fixture makes itself. The avatar
// records what reaches it, so tests steer the player through input, events and the avatar's fields
// and then read the record.
class Player : public testing::Test {
protected:
    // One level frame: the input of the frame, the world's events, then the player.
    void frame(std::initializer_list<unsigned> keys = {}, float stick_x = 0.0f, float stick_y = 0.0f)
    {
        // The order matters: events are delivered before the player updates, so an event fired
        // between frames already affects the player in the next one.
        input.frame(keys, 0, stick_x, stick_y);
        events->update();
        player->update();
    }

    // Frames with the stick pushed whose input reached the avatar.
    int frames_with_input(int frames)
    {
        // Counts calls to set_input rather than looking at the direction, so input held back
        // differs from input of zero.
        int handed = 0;
        for (int i = 0; i < frames; ++i) {
            const int before = avatar->inputs;
            frame({}, 0.0f, 1.0f);
            handed += avatar->inputs - before;
        }
        return handed;
    }

    // Tests run events->update(), directly or through frame, before they look for the effect.
    void fire(const char* name) { tal::fire_level_event(*events, name); }

    // The content and the window come first among the members, so they exist before the player is
    // made and are destroyed after it.
    hud_content_folder content;
    Ostrel::Testing::TargetWindow window{1280, 720};
    servicestest::scripted_input input;
    boost::shared_ptr<tal::event_system> events = tal::make_event_system();
    boost::shared_ptr<tal::objectives> objectives = tal::make_objectives();
    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    boost::shared_ptr<tal::pickup_space> pickups =
        tal::make_pickup_space({}, {}, processes, visibles, 100, 5.0f, 40.0f);
    boost::shared_ptr<fake_avatar> avatar = boost::make_shared<fake_avatar>();
    boost::shared_ptr<tal::player> player =
        tal::make_player({{}, tal::make_game_controls(), events, objectives, pickups, {}}, avatar);
};

TEST_F(Player, TheStickIsTurnedByTheCameraSoThatForwardWalksAwayFromIt)
{
    // The stick is turned by 45 degrees: x adds (0.707, -0.707) and y adds (-0.707, -0.707). Each
    // case pushes one axis fully, so the result has length 1.
    const struct {
        float stick_x, stick_y;
        vec2 direction;
    } cases[] = {
        {0, 1, {-half_root_two, -half_root_two}},
        {0, -1, {half_root_two, half_root_two}},
        {1, 0, {half_root_two, -half_root_two}},
        {-1, 0, {-half_root_two, half_root_two}},
    };
    for (const auto& c : cases) {
        frame({}, c.stick_x, c.stick_y);
        EXPECT_NEAR(avatar->direction.x, c.direction.x, 1e-6f) << c.stick_x << " " << c.stick_y;
        EXPECT_NEAR(avatar->direction.y, c.direction.y, 1e-6f) << c.stick_x << " " << c.stick_y;
    }
    frame({'W', VK_SPACE, 'P', 'O', 'I', 'U'});
    EXPECT_NEAR(avatar->direction.x, -half_root_two, 1e-6f) << "the keys move like the stick";
    EXPECT_EQ(avatar->buttons, (std::vector<std::string>{"jump", "weak", "strong", "held", "interact", "drop"}));
    // O stays down from the frame before, so it counts as held but no longer as a new strong
    // press.
    frame({'O'});
    EXPECT_EQ(avatar->buttons, (std::vector<std::string>{"held"}));
}

// The second freeze comes after 100 of the 200 updates. Without a restart, input would return 100
// frames later; if the counts added up, the last three frames would still be held back.
TEST_F(Player, AFreezeHoldsInputBackFor200UpdatesFromItsOwnFrameAndANewOneRestartsTheCount)
{
    EXPECT_EQ(frames_with_input(3), 3);
    fire("Freeze");
    EXPECT_EQ(frames_with_input(100), 0);
    fire("Freeze");
    EXPECT_EQ(frames_with_input(200), 0);
    EXPECT_EQ(frames_with_input(3), 3) << "300 frames in all";
}

TEST_F(Player, ALockHoldsInputBackUntilFreedAndSkipsTheLeaveTest)
{
    fire("Lock_Control");
    EXPECT_EQ(frames_with_input(50), 0);
    // The avatar is finished and Return is pressed, which would normally leave the level, but the
    // lock stops the player before it tests for that.
    avatar->has_finished = true;
    frame({VK_RETURN});
    EXPECT_FALSE(avatar->leaving);
    fire("Free_Control");
    // This frame delivers the release and has no key down, so Return in the next one is a new
    // press.
    frame();
    frame({VK_RETURN});
    EXPECT_TRUE(avatar->leaving);
}

// The size moves by 0.01 a frame, 1.0 to 0.99 in the first, so the way to 0.5 takes 0.5 / 0.01 =
// 50 frames. An event during that time is dropped and not kept for later, which is why the target
// is still 0.5 at the end.
TEST_F(Player, TheShrinkMachineTogglesTheSizeOnlyWhileItIsAtRest)
{
    fire("Shrink machine");
    frame();
    EXPECT_EQ(player->target_scale(), 0.5f);
    EXPECT_FLOAT_EQ(avatar->current_scale, 0.99f);
    for (int i = 1; i < 10; ++i)
        frame();
    fire("Shrink machine");
    frame();
    EXPECT_EQ(player->target_scale(), 0.5f) << "ignored while easing";
    // Eleven frames have run by now, and these 40 make 51, one more than the easing needs.
    for (int i = 11; i < 51; ++i)
        frame();
    EXPECT_EQ(avatar->current_scale, 0.5f) << "50 frames from 1.0";

    fire("Shrink machine");
    // Ten frames more than the way back takes, so the size must also stop at 1.0 and not run past
    // it.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(player->target_scale(), 1.0f);
    EXPECT_EQ(avatar->current_scale, 1.0f);
}

TEST_F(Player, AFinishedAvatarShowsTheCompletePanelZoomsInOnceAndLeavesOnConfirm)
{
    frame();
    EXPECT_FALSE(player->finish_shown());
    avatar->has_finished = true;
    // Two finished frames are run so that a zoom entered on each of them would show as a counter
    // of 2.
    frame();
    frame();
    EXPECT_TRUE(player->finish_shown());
    EXPECT_EQ(player->camera().zoom_counter(tal::follow_camera::level_complete), 1);
    EXPECT_EQ(player->camera().target_offset(), tal::follow_camera::level_complete_offset);
    EXPECT_FALSE(avatar->leaving);
    // Escape confirms here, as Return does in the lock test.
    frame({VK_ESCAPE});
    EXPECT_TRUE(avatar->leaving);
    EXPECT_TRUE(player->finish_shown()) << "the panel stays while leaving";
}

// A leave request is looked at before the panel is opened, so a level that finishes and is left at
// once shows nothing in between.
TEST_F(Player, LeavingInTheFrameOfFinishingNeverShowsThePanel)
{
    avatar->has_finished = true;
    avatar->leaving = true;
    frame();
    EXPECT_FALSE(player->finish_shown());
    EXPECT_TRUE(player->leave_requested());
}

TEST_F(Player, LevelEventsReachTheCameraAndTheAvatar)
{
    // The counters carry over from row to row: zooming out while zoomed in gives 1 and 1, and each
    // exit lowers only its own. The columns are zoom in, zoom out and level complete.
    const struct {
        const char* name;
        std::array<int, 3> counters;
    } zooms[] = {
        {"CAMERA_EnterZoomIn", {1, 0, 0}},
        {"CAMERA_EnterZoomOut", {1, 1, 0}},
        {"CAMERA_ExitZoomIn", {0, 1, 0}},
        {"CAMERA_ExitZoomOut", {0, 0, 0}},
        {"CAMERA_EnterZoomLevelComplete", {0, 0, 1}},
        {"CAMERA_ExitZoomLevelComplete", {0, 0, 0}},
    };
    for (const auto& zoom : zooms) {
        fire(zoom.name);
        events->update();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(player->camera().zoom_counter(i), zoom.counters[std::size_t(i)]) << zoom.name << " " << i;
    }

    // GLOBAL_Load is fired too but leaves no entry in the avatar's log, and the boss event arrives
    // as a level result instead.
    for (const char* name : {"GLOBAL_Throw", "GLOBAL_Drop", "GLOBAL_Load", "Boss defeated"})
        fire(name);
    events->update();
    EXPECT_EQ(avatar->log, (std::vector<std::string>{"throw", "drop"}));
    EXPECT_EQ(avatar->results, std::vector<bool>{true}) << "the boss ends the level as completed";

    // Quitting reports an uncompleted level at once, without waiting for an event update.
    player->quit_level();
    EXPECT_EQ(avatar->results, (std::vector<bool>{true, false}));
}

// The coin lies in reach in all three frames, so only the avatar's health and finished state
// decide whether it is taken. Taking it spawns a flying copy, and collect is called on the avatar
// later, from the copy's arrival.
TEST_F(Player, OnlyALivePlayingAvatarCollectsAndThePickupTakesEffectWhenItsCopyArrives)
{
    const auto collect = [](const boost::shared_ptr<tal::particle_system>&, const boost::shared_ptr<tal::sound_engine>&,
                            Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                            float) {
        return tal::coin_info("coin", {0.0f, 0.5f, 0.0f}, 0.0f, {});
    };
    const auto activate = [](Ostrel::Reference<Ostrel::VisibleSpace3>&, const vec3&) {
        return boost::make_shared<int>(0);
    };
    const auto coin = tal::make_pickup(pickups, {0.0f, 0.5f, 0.0f}, 0.1f, activate, "coin", collect);
    pickups->update({0, 0, 0});

    avatar->current_health = 0.0f;
    frame();
    EXPECT_TRUE(avatar->spawned.empty()) << "dead";
    avatar->current_health = 50.0f;
    avatar->has_finished = true;
    frame();
    EXPECT_TRUE(avatar->spawned.empty()) << "the level is over";
    avatar->has_finished = false;
    frame();
    ASSERT_EQ(avatar->spawned.size(), 1u);
    EXPECT_TRUE(avatar->collected.empty()) << "not before the copy arrives";

    // The copy aims one unit above the body, which is now the origin, 0.5 from the coin's place; a
    // copy that close arrives in a single update.
    avatar->body->at = {0.0f, -1.0f, 0.0f};
    // The copy flies in the avatar's process space, which frame does not update, so the arrival
    // waits for this line.
    avatar->spaces.processes->Update();
    EXPECT_EQ(avatar->collected, std::vector<re::name>{re::name("coin")});
}

TEST_F(Player, TheHudShowsTheMetersWhilePlayingAndTheResultsOnceFinished)
{
    using colour = std::array<int, 3>;
    // Draws on a black background, so a black pixel means that nothing was drawn there.
    const auto draw = [this] {
        window.Begin(0x000000);
        player->draw_hud();
        window.Finish();
    };
    objectives->set(0, {5, 0, 5});
    draw();
    // Pixels are counted from the middle of the window, hence the negative x. Red is the colour of
    // the heart fill in the test content.
    EXPECT_EQ(window.At(-565, 318), (colour{255, 0, 0})) << "the heart meter";
    // Only a difference from black is asked for, as the arrow's exact shade is not what is tested.
    EXPECT_NE(window.At(0, 279), (colour{0, 0, 0})) << "the objective arrow";
    objectives->remove({5, 0, 5});
    draw();
    EXPECT_EQ(window.At(0, 279), (colour{0, 0, 0})) << "no objective left to point at";
    avatar->has_finished = true;
    // The results replace the meters once the player has updated with the finished avatar, so a
    // frame is needed before drawing.
    frame();
    draw();
    EXPECT_EQ(window.At(-565, 318), (colour{0, 0, 0}));
    EXPECT_EQ(window.At(0, 279), (colour{0, 0, 0}));
}

// Not finite, which hides the arrow, whenever there is no first objective to point at.
TEST_F(Player, TheObjectiveDirectionPointsFromTheFirstObjectiveToTheBody)
{
    EXPECT_FALSE(std::isfinite(player->objective_direction().x)) << "no objective";
    avatar->body->at = {4, 4, 4};
    objectives->set(1, {1, 2, 3});
    // A filled second slot does not stand in for an empty first one while nothing has been
    // removed.
    EXPECT_FALSE(std::isfinite(player->objective_direction().x)) << "the first slot is empty";
    objectives->set(0, {3, 3, 3});
    // The body minus the objective: 4 - 3 on each axis.
    EXPECT_EQ(player->objective_direction(), (vec3{1, 1, 1}));
    objectives->remove({3, 3, 3});
    // Removal closes the gap, so the objective from slot 1 is now first, and (4, 4, 4) - (1, 2, 3)
    // gives (3, 2, 1).
    EXPECT_EQ(player->objective_direction(), (vec3{3, 2, 1})) << "the next one moves up";
    objectives->remove({1, 2, 3});
    EXPECT_FALSE(std::isfinite(player->objective_direction().x)) << "none left";
}

}  // namespace

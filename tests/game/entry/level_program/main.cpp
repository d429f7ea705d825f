// One level of the game played as the game plays it, for the game's headless runs:
//   talvenor_level <volume> <scene> [--trace]
// opens the game (its window, frame rate, light, boot volume, services and run-long volumes; not
// the splashes and menus), mounts the level's volume and plays the scene through the level runner
// with the game's own player on a new first slot, then ends. It prints, each on a line of its own:
//   playable F        F is the frame whose keys reach the level's first step (those of F + s its
//                     step s)
//   no focus          the script gave the window no focus in its first 600 frames
//   step S frame F at X Y Z health H meter M   with --trace, every 30 steps: the avatar's body
//   ended completed|not completed|quit   how the level ended, with the level's best coins
// Keys come from the platform's input script (OSTREL_INPUT_SCRIPT), whose frame numbers are the
// presented frames counted from the program's start.

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstring>
#include <string>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Os/Runner.h"
#include "Win/Thread/FrameCallback.h"
#include "game_main.h"
#include "player/avatar/avatar.h"
#include "services/boot/debug_options.h"
#include "services/controls/game_controls.h"
#include "services/level_data/save_game_level_data.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/global_volumes.h"
#include "world/level_runner/run_level.h"

namespace {

const char* g_volume = nullptr;
const char* g_scene = nullptr;
bool g_trace = false;

constexpr int trace_period = 30;
constexpr int focus_frames = 600;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The game's player, telling the frame of its first step and, when asked, where its avatar is.
class told_player final : public tal::runner_player {
public:
    explicit told_player(const boost::shared_ptr<tal::runner_player>& player) : m_player(player) {}

    tal::level_player roles() override { return m_player->roles(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_player->set_position(start); }
    void enter_world(tal::player_spaces& spaces) override { m_player->enter_world(spaces); }
    void update() override
    {
        // The script's keys of frame F come after the frame numbered F, and so reach this step of
        // the frame numbered F + 1.
        if (m_steps == 0)
            say("playable " + std::to_string(int(Ostrel::GetFrameNumber()) - 1));
        if (g_trace && m_steps % trace_period == 0)
            trace();
        ++m_steps;
        m_player->update();
    }
    const Ostrel::View& update_camera() override { return m_player->update_camera(); }
    void draw_hud() override { m_player->draw_hud(); }
    void draw_status_hud() override { m_player->draw_status_hud(); }
    bool level_finished() override { return m_player->level_finished(); }
    bool finished() override { return m_player->finished(); }
    bool leave_requested() override { return m_player->leave_requested(); }
    void quit_level() override { m_player->quit_level(); }

private:
    void trace()
    {
        const boost::shared_ptr<tal::avatar> avatar = roles().avatar.lock();
        if (!avatar)
            return;
        const Ostrel::Matrix<1, 3, float> at = avatar->body_position();
        char line[160];
        std::snprintf(line, sizeof line, "step %d frame %d at %.2f %.2f %.2f health %g meter %g", m_steps,
                      int(Ostrel::GetFrameNumber()), double(at.x), double(at.y), double(at.z), double(avatar->health()),
                      double(avatar->boss_meter_shown() ? avatar->boss_meter() : -1.0f));
        say(line);
    }

    boost::shared_ptr<tal::runner_player> m_player;
    int m_steps = 0;
};

void play()
{
    const Ostrel::Reference<Ostrel::DataFile::Volume> boot = tal::open_game();
    const boost::shared_ptr<tal::debug_options> debug = tal::make_debug_options();
    const boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
    const boost::shared_ptr<tal::sound_engine> sound = tal::make_sound_engine();
    const boost::shared_ptr<tal::localization> texts = tal::make_localization();
    const boost::shared_ptr<tal::global_volumes> volumes = tal::make_global_volumes();
    const boost::shared_ptr<tal::data_volume> level = tal::make_data_volume(g_volume);
    while (Ostrel::DataFile::IsLoading())
        Ostrel::AdvanceFrame();
    // Without the focus the level would wait in its pause menu: the script gives it first.
    for (int frame = 0; frame < focus_frames && !Ostrel::Gx::GetMainWindow()->IsForeground(); ++frame)
        Ostrel::AdvanceFrame();
    if (!Ostrel::Gx::GetMainWindow()->IsForeground()) {
        say("no focus");
        return;
    }

    tal::level_services services = tal::game_level_services(debug, controls, sound, texts);
    const tal::player_maker game_player = services.make_player;
    services.make_player = [&](const tal::player_services& given) {
        return boost::make_shared<told_player>(game_player(given));
    };
    tal::set_current_save_slot(0);
    tal::save_game_data* slot = tal::current_save_slot();
    const tal::level_exit exit =
        tal::run_level(services, tal::make_save_game_level_data(slot->shared_from_this(), g_scene), g_scene);
    if (exit == tal::level_exit_quit)
        say("ended quit");
    else
        say(std::string("ended ") + (tal::slot_level_best_time(slot, g_scene) > 0 ? "completed" : "not completed") +
            " coins " + std::to_string(tal::slot_level_best_coins(slot, g_scene)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--trace") != 0)) {
        std::fprintf(stderr, "usage: talvenor_level <volume> <scene> [--trace]\n");
        return 2;
    }
    g_volume = argv[1];
    g_scene = argv[2];
    g_trace = argc == 4;
    return Ostrel::RunMain(play);
}

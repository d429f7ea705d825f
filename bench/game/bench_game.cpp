// The game on the demo level: started as the game starts (its window, frame rate, light and boot
// volume, its services and run-long volumes; not the splashes and menus, which hold their frames by
// design), then the first level played by the game's own player under scripted keys for a fixed
// number of frames, each repetition a fresh run of the level through the level runner. The
// player is the game's, wrapped only to time its frames and to leave the level at the end, so the
// run is the same whichever player the game has.
//
// Reported per repetition (the time is the wall time of the level's frames):
//   fps           level frames per second of wall time
//   frame_ms      the engine's measured frame time, mean over the level's frames
//   frame_ms_max  the engine's longest frame
//   held          the share of frames within 1.25 x 1/60 s
//   engine_fps    the engine's own rate average at the end of the level
//   load_s        from asking for the level to its first frame
//   start_s       from the program's start to the first level frame of its first run
// Aim: 60 frames per second held, start to the first level frame under 5 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "game_main.h"
#include "services/boot/debug_options.h"
#include "services/controls/game_controls.h"
#include "services/level_data/save_game_level_data.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/global_volumes.h"
#include "testhooks/testhooks.h"
#include "world/level_runner/run_level.h"

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point g_program_start = Clock::now();

constexpr const char* level_volume = "11.vol";
constexpr const char* level_scene = "Level_HoppelHouse_01.lvl.scene";
constexpr int level_frames = 600;

// Ahead, right, ahead and left, with a few jumps and a turn of the camera, as a player might.
// Frame numbers count from the level's start.
constexpr const char* scripted_keys = "1 focus\n"
                                      "20 key down up\n"
                                      "100 key down space\n"
                                      "105 key up space\n"
                                      "200 key up up\n"
                                      "200 key down right\n"
                                      "250 key down space\n"
                                      "255 key up space\n"
                                      "320 key up right\n"
                                      "320 key down up\n"
                                      "400 key down space\n"
                                      "405 key up space\n"
                                      "460 key up up\n"
                                      "460 key down left\n"
                                      "480 key down l\n"
                                      "540 key up l\n"
                                      "560 key up left\n";

struct level_timing {
    std::vector<double> engine_frame_times;
    Clock::time_point asked;
    Clock::time_point first_frame;
    Clock::time_point last_frame;
    float engine_average_rate = 0;
};

// The game's player, timed: the first step after a presented level frame marks the first frame,
// and once the frames are counted it asks to leave the level.
class timed_player final : public tal::runner_player {
public:
    timed_player(const boost::shared_ptr<tal::runner_player>& player, level_timing& timing)
        : m_player(player),
          m_timing(timing)
    {
    }

    tal::level_player roles() override { return m_player->roles(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_player->set_position(start); }
    void enter_world(tal::player_spaces& spaces) override { m_player->enter_world(spaces); }
    void update() override
    {
        const Clock::time_point now = Clock::now();
        if (m_steps == 1)
            m_timing.first_frame = now;
        if (m_steps >= 1) {
            m_timing.engine_frame_times.push_back(Ostrel::ThreadContextRecord::Current()->frameTime);
            m_timing.last_frame = now;
        }
        ++m_steps;
        m_player->update();
    }
    const Ostrel::View& update_camera() override { return m_player->update_camera(); }
    void draw_hud() override { m_player->draw_hud(); }
    void draw_status_hud() override { m_player->draw_status_hud(); }
    bool level_finished() override { return m_player->level_finished(); }
    bool finished() override { return m_player->finished(); }
    bool leave_requested() override
    {
        if (m_steps > level_frames) {
            m_timing.engine_average_rate = Ostrel::ThreadContextRecord::Current()->averageFrameRate;
            return true;
        }
        return m_player->leave_requested();
    }
    void quit_level() override { m_player->quit_level(); }

private:
    boost::shared_ptr<tal::runner_player> m_player;
    level_timing& m_timing;
    int m_steps = 0;
};

// The demo data set this build wrote, unless another data folder is named.
void data_folder_of_the_build()
{
    setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 0);
}

// What the game has from its start to its first level: opened once for the whole program.
struct game {
    game()
        : boot((data_folder_of_the_build(), tal::open_game())),
          debug(tal::make_debug_options()),
          controls(tal::make_game_controls()),
          sound(tal::make_sound_engine()),
          texts(tal::make_localization()),
          volumes(tal::make_global_volumes())
    {
        while (Ostrel::DataFile::IsLoading())
            Ostrel::AdvanceFrame();
    }

    Ostrel::Reference<Ostrel::DataFile::Volume> boot;
    boost::shared_ptr<tal::debug_options> debug;
    boost::shared_ptr<tal::game_controls> controls;
    boost::shared_ptr<tal::sound_engine> sound;
    boost::shared_ptr<tal::localization> texts;
    boost::shared_ptr<tal::global_volumes> volumes;
};

level_timing play_level(game& g)
{
    level_timing timing;
    timing.asked = Clock::now();
    const boost::shared_ptr<tal::data_volume> volume = tal::make_data_volume(level_volume);
    tal::level_services services = tal::game_level_services(g.debug, g.controls, g.sound, g.texts);
    const tal::player_maker game_player = services.make_player;
    services.make_player = [&](const tal::player_services& player) {
        return boost::make_shared<timed_player>(game_player(player), timing);
    };
    tal::set_current_save_slot(0);
    platform::testhooks::Configure("", 0, scripted_keys);
    tal::run_level(services, tal::make_save_game_level_data(tal::current_save_slot()->shared_from_this(), level_scene),
                   level_scene);
    return timing;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_DemoLevel(benchmark::State& state)
{
    // Opened once for every repetition, and never closed: the process ends with it open, as the
    // game does.
    static game& g = *new game;
    static double start_seconds = -1;
    for (auto _ : state) {
        const level_timing timing = play_level(g);
        if (start_seconds < 0)
            start_seconds = seconds(timing.first_frame - g_program_start);
        const double wall = seconds(timing.last_frame - timing.first_frame);
        const std::vector<double>& times = timing.engine_frame_times;
        const double frames = double(times.size() - 1);
        double sum = 0, longest = 0;
        int held = 0;
        for (const double t : times) {
            sum += t;
            longest = std::max(longest, t);
            held += t <= 1.25 / 60.0;
        }
        state.SetIterationTime(wall);
        state.counters["fps"] = frames / wall;
        state.counters["frame_ms"] = 1000.0 * sum / double(times.size());
        state.counters["frame_ms_max"] = 1000.0 * longest;
        state.counters["held"] = double(held) / double(times.size());
        state.counters["engine_fps"] = timing.engine_average_rate;
        state.counters["load_s"] = seconds(timing.first_frame - timing.asked);
        state.counters["start_s"] = start_seconds;
        std::fprintf(stderr,
                     "demo level: %.1f fps over %zu frames, engine frame time mean %.2f ms max %.2f ms, %.0f%% "
                     "held, engine average %.1f fps; level load %.2f s, start to first level frame %.2f s\n",
                     frames / wall, times.size(), 1000.0 * sum / double(times.size()), 1000.0 * longest,
                     100.0 * double(held) / double(times.size()), double(timing.engine_average_rate),
                     seconds(timing.first_frame - timing.asked), start_seconds);
    }
}

BENCHMARK(BM_DemoLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

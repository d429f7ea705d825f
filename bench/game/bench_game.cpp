// The game on the demo level and on every boss arena of the campaign (the pizza oven, the alien
// device, the giant robot, the banshee and the Gorvane banshee): started as the game starts (its
// window, frame rate, light and boot volume, its services and run-long volumes; not the splashes
// and menus, which hold their frames by design), then each level played by the game's own player
// under scripted keys for a fixed number of frames, each repetition a fresh run of the level
// through the level runner. An arena's keys start its fight and keep the dog in it, clear of the
// level coin, for all of its frames. The player is the game's, wrapped only to time its frames, to
// press the scripted keys and to leave the level at the end, so the run is the same whichever
// player the game has. The keys are pushed as SDL events, as a person's keys arrive, not
// through the test hooks: those would step the frames by fixed times and switch the pacing off,
// which is what is measured here.
//
// The run is labelled with its level and its display: "offscreen" (SDL's offscreen driver) or "window" (an X
// server, for example under xvfb-run with SDL_VIDEODRIVER=x11); bench/run runs both.
//
// Reported per repetition (times are wall-clock times between the starts of frames):
//   fps             level frames per second of wall time
//   frame_ms        mean level frame; frame_p95_ms, frame_p99_ms, frame_ms_max its percentiles
//   held            the share of level frames within 1.25 x 1/60 s
//   cpu_frame_ms    the processor time of the whole process (every thread: the game's, Mesa's
//                   rasterizer's, the mixer's) over the level frames, per frame; in a window the X
//                   server is another process, and its time is not counted
//   engine_fps      the engine's own rate average at the end of the level
//   load_s          from asking for the level to its first frame
//   load_frame_ms_max  the longest frame of the loading screen in that time
//   start_s         from the program's start to the first level frame of its first run
// Aim: 60 frames per second held, no loading frame over 100 ms, start to first level frame under 5 s.
//
// Another benchmark starts the whole game in a child process, splashes and all, with its saves in a
// folder of its own, and reports title_s: from the start to the title screen's first frame.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Thread/FrameCallback.h"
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
#include "testhooks/input_script.h"
#include "thread_clock.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "world/level_runner/run_level.h"

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point g_program_start = Clock::now();

// An input script for a level, its frames counted from the level's first step: the focus first,
// then keys held from one frame up to another.
class level_keys {
public:
    // The key of the name held.
    level_keys& hold(const char* key, int first, int last)
    {
        m_lines.emplace(first, std::to_string(first) + " key down " + key);
        m_lines.emplace(last, std::to_string(last) + " key up " + key);
        return *this;
    }
    // Each of the letters held, as when walking diagonally with two of W, A, S and D.
    level_keys& walk(const char* letters, int first, int last)
    {
        for (const char* letter = letters; *letter != '\0'; ++letter)
            hold(std::string(1, *letter).c_str(), first, last);
        return *this;
    }
    // A key held for ten frames, read as one press.
    level_keys& press(const char* key, int frame) { return hold(key, frame, frame + 10); }
    // A press every `every` frames from `first` until `last`.
    level_keys& presses(const char* key, int first, int last, int every)
    {
        for (int frame = first; frame < last; frame += every)
            press(key, frame);
        return *this;
    }
    std::string text() const
    {
        std::string text = "1 focus\n";
        for (const auto& [frame, line] : m_lines)
            text += line + "\n";
        return text;
    }

private:
    std::multimap<int, std::string> m_lines;
};

// A level played for a number of frames under scripted keys (frame numbers from the level's start).
struct level_run {
    const char* label;
    const char* volume;
    const char* scene;
    int frames;
    std::string keys;
};

// Ahead, right, ahead and left, with a few jumps and a turn of the camera, as a player might.
const level_run demo_level = {"demo level", "11.vol", "Level_HoppelHouse_01.lvl.scene", 600,
                              level_keys()
                                  .hold("up", 20, 200)
                                  .hold("space", 100, 105)
                                  .hold("right", 200, 320)
                                  .hold("space", 250, 255)
                                  .hold("up", 320, 460)
                                  .hold("space", 400, 405)
                                  .hold("left", 460, 560)
                                  .hold("l", 480, 540)
                                  .text()};

// Up and right together walk toward -z, down and right toward +x, down and left toward +z (the
// follow camera looks from +x, +z). Each fight runs well past its arena's frames.
const level_run boss_arenas[] = {
    // Up to the oven, which starts the fight and walks the dog to its waypoint; round its side and
    // down its left to the glowing tray, out of the way of its pizzas, striking the tray as it
    // opens: the oven throws and blasts fire, and the floor's tiles drop between its phases.
    {"pizza oven", "15.vol", "Level_Mall_Boss.lvl.scene", 1200,
     level_keys()
         .walk("w", 20, 90)
         .walk("wd", 345, 428)
         .walk("wa", 428, 509)
         .walk("sa", 509, 553)
         .walk("sd", 553, 556)
         .presses("p", 556, 1200, 36)
         .text()},
    // Onto the pad across from the alien device, which starts the fight; then into the shrink booth
    // and to the first duct's vent while the device throws bombs and releases its agents.
    {"alien device", "25.vol", "Level_Area_91_Boss.lvl.scene", 1200,
     level_keys()
         .walk("sa", 20, 125)
         .press("space", 105)
         .walk("d", 395, 525)
         .walk("sd", 525, 560)
         .walk("wa", 600, 620)
         .walk("a", 920, 1041)
         .walk("wa", 1041, 1145)
         .text()},
    // West to the left walkway, jumping onto it, which starts the fight; then up and down the hall
    // while the robot attacks, rests and panics under the anvil cloud.
    {"giant robot", "35.vol", "Level_VEXCO_Test_Boss.lvl.scene", 1200,
     level_keys()
         .walk("w", 60, 300)
         .walk("a", 60, 140)
         .hold("space", 90, 95)
         .hold("space", 125, 130)
         .walk("s", 300, 500)
         .walk("w", 500, 700)
         .walk("s", 700, 900)
         .walk("w", 900, 1100)
         .text()},
    // Round the mast to the cannon ball, which is carried to the cannon's breech and loaded: the
    // cannon closes and the banshee's trap plays out; then to and fro along the deck's east side.
    {"banshee", "43.vol", "Level_Ghostship_Boss.lvl.scene", 1200,
     level_keys()
         .walk("sd", 5, 35)
         .walk("sa", 35, 90)
         .walk("sd", 90, 116)
         .press("i", 116)
         .walk("wd", 156, 236)
         .press("i", 236)
         .walk("sd", 516, 531)
         .walk("wd", 531, 656)
         .walk("sa", 656, 781)
         .walk("wd", 781, 906)
         .walk("sa", 906, 1031)
         .walk("wd", 1031, 1156)
         .text()},
    // The fight runs from the start: the red and green crystals carried to their totems, which
    // light, and the yellow one taken up.
    {"Gorvane banshee", "46.vol", "Level_Graveyard_Boss.lvl.scene", 1200,
     level_keys()
         .walk("sa", 5, 97)
         .walk("wa", 97, 122)
         .press("i", 122)
         .walk("wd", 162, 347)
         .walk("wa", 347, 397)
         .press("i", 397)
         .walk("sd", 437, 505)
         .walk("sa", 505, 644)
         .walk("sd", 644, 669)
         .press("i", 669)
         .walk("wd", 709, 894)
         .walk("sd", 894, 944)
         .press("i", 944)
         .walk("sa", 984, 1030)
         .walk("sd", 1030, 1055)
         .press("i", 1055)
         .walk("sa", 1095, 1180)
         .walk("wa", 1180, 1215)
         .text()},
};

// The start of every frame of the thread, recorded by a begin-of-frame function: its wall-clock time
// and the processor time the process had taken by then.
struct frame_start {
    Clock::time_point wall;
    bench::ProcessClock::time_point processor;
};
std::vector<frame_start> g_frame_starts;

void record_frame_start()
{
    g_frame_starts.push_back({Clock::now(), bench::ProcessClock::now()});
}

// The game's window: the shown one of SDL's windows (the GL device keeps a hidden one of its own).
SDL_Window* game_window()
{
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0)
            return window;
    }
    return nullptr;
}

void push_input(const platform::testhooks::ScriptEvent& event)
{
    SDL_Event out;
    if (SDL_Window* window = game_window(); window != nullptr && ToSdlEvent(event, SDL_GetWindowID(window), out))
        SDL_PushEvent(&out);
}

struct level_timing {
    std::size_t asked_frame = 0;  // indexes into g_frame_starts
    std::size_t first_frame = 0;
    std::size_t last_frame = 0;
    Clock::time_point asked;
    float engine_average_rate = 0;
};

// The game's player, timed: the first step after a presented level frame marks the first frame;
// the scripted keys of each step are pushed before it, and once the frames are counted it asks to
// leave the level.
class timed_player final : public tal::runner_player {
public:
    timed_player(const boost::shared_ptr<tal::runner_player>& player, const level_run& run, level_timing& timing)
        : m_player(player),
          m_timing(timing),
          m_frames(run.frames),
          m_keys(platform::testhooks::ParseInputScript(run.keys))
    {
    }

    tal::level_player roles() override { return m_player->roles(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_player->set_position(start); }
    void enter_world(tal::player_spaces& spaces) override { m_player->enter_world(spaces); }
    void update() override
    {
        if (m_steps == 1)
            m_timing.first_frame = g_frame_starts.size() - 1;
        if (m_steps >= 1)
            m_timing.last_frame = g_frame_starts.size() - 1;
        for (; m_next_key < m_keys.size() && m_keys[m_next_key].frame <= std::uint32_t(m_steps); ++m_next_key)
            push_input(m_keys[m_next_key]);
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
        if (m_steps > m_frames) {
            m_timing.engine_average_rate = Ostrel::ThreadContextRecord::Current()->averageFrameRate;
            return true;
        }
        return m_player->leave_requested();
    }
    void quit_level() override { m_player->quit_level(); }

private:
    boost::shared_ptr<tal::runner_player> m_player;
    level_timing& m_timing;
    int m_frames;
    std::vector<platform::testhooks::ScriptEvent> m_keys;
    std::size_t m_next_key = 0;
    int m_steps = 0;
};

// The demo data set this build wrote, unless another data folder is named.
void data_folder_of_the_build()
{
    setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 0);
}

// What the game has from its start to its first level: opened once for the whole program. The
// window has the focus, as a player's has; without it the level pauses.
struct game {
    game()
        : boot((data_folder_of_the_build(), tal::open_game())),
          debug(tal::make_debug_options()),
          controls(tal::make_game_controls()),
          sound(tal::make_sound_engine()),
          texts(tal::make_localization()),
          volumes(tal::make_global_volumes())
    {
        Ostrel::AddBeginFrameFunction(record_frame_start);
        push_input(platform::testhooks::ParseInputScript("0 focus").front());
        while (Ostrel::DataFile::IsLoading())
            Ostrel::AdvanceFrame();
        // Without the focus the level would wait in its pause menu for good.
        for (int frame = 0; frame < 600 && !Ostrel::Gx::GetMainWindow()->IsForeground(); ++frame)
            Ostrel::AdvanceFrame();
        if (!Ostrel::Gx::GetMainWindow()->IsForeground()) {
            std::fprintf(stderr, "bench_game: the window did not get the focus in ten seconds\n");
            std::exit(1);
        }
    }

    Ostrel::Reference<Ostrel::DataFile::Volume> boot;
    boost::shared_ptr<tal::debug_options> debug;
    boost::shared_ptr<tal::game_controls> controls;
    boost::shared_ptr<tal::sound_engine> sound;
    boost::shared_ptr<tal::localization> texts;
    boost::shared_ptr<tal::global_volumes> volumes;
};

level_timing play_level(game& g, const level_run& run)
{
    level_timing timing;
    timing.asked = Clock::now();
    timing.asked_frame = g_frame_starts.size();
    const boost::shared_ptr<tal::data_volume> volume = tal::make_data_volume(run.volume);
    tal::level_services services = tal::game_level_services(g.debug, g.controls, g.sound, g.texts);
    const tal::player_maker game_player = services.make_player;
    services.make_player = [&](const tal::player_services& player) {
        return boost::make_shared<timed_player>(game_player(player), run, timing);
    };
    tal::set_current_save_slot(0);
    tal::run_level(services, tal::make_save_game_level_data(tal::current_save_slot()->shared_from_this(), run.scene),
                   run.scene);
    return timing;
}

template <typename Duration>
double seconds(Duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Milliseconds between the starts of frames first to last (indexes into g_frame_starts).
std::vector<double> frame_times_ms(std::size_t first, std::size_t last)
{
    std::vector<double> times;
    for (std::size_t i = first + 1; i <= last && i < g_frame_starts.size(); ++i)
        times.push_back(1000.0 * seconds(g_frame_starts[i].wall - g_frame_starts[i - 1].wall));
    return times;
}

double percentile(std::vector<double> sorted, double share)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, std::size_t(share * double(sorted.size())))];
}

const char* display_name()
{
    // Before SDL starts, the driver it will take.
    const char* driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::string(driver) == "offscreen" ? "offscreen" : "window";
}

void play_timed(benchmark::State& state, const level_run& run)
{
    // Opened once for every repetition, and never closed: the process ends with it open, as the
    // game does.
    static game& g = *new game;
    static double start_seconds = -1;
    for (auto _ : state) {
        const level_timing timing = play_level(g, run);
        const frame_start& first_start = g_frame_starts.at(timing.first_frame);
        const frame_start& last_start = g_frame_starts.at(timing.last_frame);
        const Clock::time_point first = first_start.wall;
        if (start_seconds < 0)
            start_seconds = seconds(first - g_program_start);
        const std::vector<double> level = frame_times_ms(timing.first_frame, timing.last_frame);
        const std::vector<double> load = frame_times_ms(timing.asked_frame, timing.first_frame);
        const double wall = seconds(last_start.wall - first);
        const double processor_ms =
            1000.0 * seconds(last_start.processor - first_start.processor) / double(level.size());
        double sum = 0;
        int held = 0;
        for (const double t : level) {
            sum += t;
            held += t <= 1250.0 / 60.0;
        }
        const double mean = sum / double(level.size());
        const double load_longest = load.empty() ? 0 : *std::max_element(load.begin(), load.end());
        state.SetIterationTime(wall);
        state.SetLabel(std::string(run.label) + ", " + display_name());
        state.counters["fps"] = double(level.size()) / wall;
        state.counters["frame_ms"] = mean;
        state.counters["frame_p95_ms"] = percentile(level, 0.95);
        state.counters["frame_p99_ms"] = percentile(level, 0.99);
        state.counters["frame_ms_max"] = percentile(level, 1.0);
        state.counters["held"] = double(held) / double(level.size());
        state.counters["cpu_frame_ms"] = processor_ms;
        state.counters["engine_fps"] = timing.engine_average_rate;
        state.counters["load_s"] = seconds(first - timing.asked);
        state.counters["load_frame_ms_max"] = load_longest;
        state.counters["start_s"] = start_seconds;
        std::fprintf(stderr,
                     "%s (%s): %.1f fps over %zu frames, frame mean %.2f ms p95 %.2f p99 %.2f max %.2f, "
                     "%.0f%% held, processor %.2f ms a frame, engine average %.1f fps; level load %.2f s "
                     "(%zu frames, longest %.1f ms), start to first level frame %.2f s\n",
                     run.label, display_name(), double(level.size()) / wall, level.size(), mean,
                     percentile(level, 0.95), percentile(level, 0.99), percentile(level, 1.0),
                     100.0 * double(held) / double(level.size()), processor_ms, double(timing.engine_average_rate),
                     seconds(first - timing.asked), load.size(), load_longest, start_seconds);
    }
}

// The child's run: the game as its main runs it, until the title screen draws its first frame.
[[noreturn]] void run_to_the_title(int report, Clock::time_point started)
{
    tal::ui_frame_hooks().draw_scene = [report, started](Ostrel::Ui::Scene&) {
        const double elapsed = seconds(Clock::now() - started);
        ssize_t written = write(report, &elapsed, sizeof elapsed);
        _exit(written == ssize_t(sizeof elapsed) ? 0 : 1);
    };
    tal::run_game();
    _exit(1);
}

// Runs before the levels' benchmarks, while this process has no window yet, so that the child
// starts the game as its own program would.
void BM_StartToTitle(benchmark::State& state)
{
    for (auto _ : state) {
        char saves[] = "/tmp/bench_game_XXXXXX";
        int report[2];
        if (mkdtemp(saves) == nullptr || pipe(report) != 0) {
            state.SkipWithError("no temporary folder or pipe");
            return;
        }
        const Clock::time_point started = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            setenv("XDG_DATA_HOME", saves, 1);
            data_folder_of_the_build();
            run_to_the_title(report[1], started);
        }
        close(report[1]);
        double elapsed = -1;
        const bool reported = read(report[0], &elapsed, sizeof elapsed) == ssize_t(sizeof elapsed);
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        std::filesystem::remove_all(saves);
        if (!reported) {
            state.SkipWithError("the game ended before its title screen");
            return;
        }
        state.SetIterationTime(elapsed);
        state.SetLabel(std::string("start to title, ") + display_name());
        state.counters["title_s"] = elapsed;
        std::fprintf(stderr, "start to the title screen's first frame (%s): %.2f s\n", display_name(), elapsed);
    }
}

void BM_DemoLevel(benchmark::State& state)
{
    play_timed(state, demo_level);
}

void BM_BossArena(benchmark::State& state, const level_run* arena)
{
    play_timed(state, *arena);
}

BENCHMARK(BM_StartToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// One benchmark per arena, BM_BossArena/<its label>, after the others.
const bool boss_arenas_registered = [] {
    for (const level_run& arena : boss_arenas) {
        std::string name = std::string("BM_BossArena/") + arena.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        benchmark::RegisterBenchmark(name.c_str(), BM_BossArena, &arena)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

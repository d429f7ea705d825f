// The whole program under random keys: menus, the store, the options, levels, pauses and quits as
// a child mashing the keyboard would reach them. Each seed gives its own 3,000 frames of input.
// The program must never crash nor stop on an error; when the keys quit the game (the title's back
// button and "yes"), it is started again, as a player would, with the keys that are left. At the end
// Enter is pressed once more, and the last frame must differ from the one before it: the program
// still answers (a page of a cutscene waiting for Enter stands still until then).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game_run.h"
#include "small_display.h"

namespace {

namespace fs = std::filesystem;

constexpr int frames = 3000;
// Frames kept to find where a run that quits ended.
constexpr int kept_every = 50;
// The random keys end this many frames before the end; Enter goes down 10 frames later.
constexpr int last_press = 100;

struct weighted_key {
    const char* key;
    int weight;
};

// Mostly the menu and movement keys; Escape is rare, as it backs out of everything.
const std::vector<weighted_key> keys = {
    {"enter", 16}, {"up", 8}, {"down", 8}, {"left", 8}, {"right", 8}, {"w", 6}, {"a", 6}, {"s", 6},      {"d", 6},
    {"space", 8},  {"p", 4},  {"o", 4},    {"i", 4},    {"u", 3},     {"l", 2}, {"r", 2}, {"escape", 2},
};

// A run started again plays at least this long: the splashes take most of a thousand frames.
constexpr int least_run = 1500;

struct key_event {
    int frame;
    const char* key;
    bool down;
};

std::vector<key_event> random_keys(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> weights;
    for (const weighted_key& each : keys)
        weights.push_back(each.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> hold(3, 40), gap(0, 25);
    std::multimap<int, key_event> events;
    for (int frame = 60; frame < frames - last_press;) {
        const char* key = keys[pick(random)].key;
        const int up = frame + hold(random);
        events.emplace(frame, key_event{frame, key, true});
        events.emplace(up, key_event{up, key, false});
        frame = up + gap(random);
    }

    std::vector<key_event> ordered;
    for (const auto& [frame, event] : events)
        ordered.push_back(event);
    return ordered;
}

// The events from `from` on, counted from a program started at `from`, then Enter near the end of
// the run's `length` frames.
std::string script_from(const std::vector<key_event>& events, int from, int length)
{
    std::string script;
    for (const key_event& event : events)
        if (event.frame - from >= 2 && event.frame - from < length - last_press)
            script += std::to_string(event.frame - from) + (event.down ? " key down " : " key up ") + event.key + "\n";
    // Nothing stays held over the last press.
    for (const weighted_key& each : keys)
        script += std::to_string(length - last_press) + " key up " + each.key + "\n";
    script += std::to_string(length - last_press + 10) + " key down enter\n";
    script += std::to_string(length - last_press + 20) + " key up enter\n";
    return script;
}

class RandomInput : public game_run::GameRun, public testing::WithParamInterface<unsigned> {
protected:
    // Runs the game for `length` frames of the script, keeping every 50th frame and the last;
    // gives the number of the last frame kept, which is `length` when it ran to the end.
    int play(const std::string& script, int length)
    {
        std::string list = std::to_string(length - last_press);
        for (int frame = kept_every; frame <= length; frame += kept_every)
            list += "," + std::to_string(frame);
        list += "," + std::to_string(length);
        const testsupport::ProgramResult result = launch(length, script, list, talvenor_script::small_display);
        EXPECT_EQ(result.status, 0) << result.output;
        if (fs::exists(frame_file(length)))
            return length;
        int last = 0;
        for (int frame = kept_every; frame <= length; frame += kept_every)
            if (fs::exists(frame_file(frame)))
                last = frame;
        return last;
    }
};

TEST_P(RandomInput, TheGameRunsOnUnderRandomKeys)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<key_event> events = random_keys(seed);
    int played = 0;
    for (int start = 1;; ++start) {
        ASSERT_LE(start, 10) << "the game quit too often";
        const int length = std::max(frames - played, least_run);
        const int last = play(script_from(events, played, length), length);
        if (HasFailure())
            return;
        if (last == length) {
            const tools::RgbaImage before = tools::ReadPng(frame_file(length - last_press).string());
            const tools::RgbaImage after = tools::ReadPng(frame_file(length).string());
            EXPECT_TRUE(before.pixels != after.pixels) << "the last frames stand still";
            return;
        }
        std::printf("seed %u: the keys quit the game near frame %d; it starts again\n", seed, played + last);
        played += last + kept_every;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, testing::Range(1u, 11u));

}  // namespace

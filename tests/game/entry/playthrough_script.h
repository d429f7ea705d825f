#pragma once
// The scripted keys of the whole game's headless playthrough, from a save whose first slot was
// never started but has world 2's level slots open: a new game on that slot (another animal,
// another coat), world 2's last level slot walked to its level coin, the cinematic before the boss
// skipped, the giant robot beaten and its level coin taken, the last cinematic read page by page,
// the credits skipped, then back at the title the game is left with "yes". Frame numbers hold on
// any machine: under the platform's test hooks the game's frames do not depend on its speed.

#include <string>

#include "giant_robot_script.h"
#include "talvenor_script.h"

namespace playthrough_script {

using talvenor_script::hold;
using talvenor_script::press;
using talvenor_script::press_enter;

// Each menu below is answered at its frame; a frame kept for a screen comes a few frames before.
constexpr int title = 840;
constexpr int file_select = title + 45;
constexpr int body_select = file_select + 45;     // left to the cat, then confirmed 30 frames later
constexpr int skin_select = body_select + 75;     // right to the second coat, then confirmed
constexpr int hub = skin_select + 120;            // confirming the coat saves before the hub fades in
constexpr int world_select = hub + 45;            // right twice to world 2, then confirmed
constexpr int level_select = world_select + 105;  // its last open slot has the focus: selected, then go
constexpr int level = level_select + 205;
// Up and left run west along the catwalk and up the ramp to the level coin and its wall.
constexpr int level_walked = level + 320;
constexpr int stage_complete = level_walked + 100;
constexpr int cinematic = stage_complete + 100;
constexpr int arena = cinematic + 100;

inline std::string to_the_boss_arena()
{
    std::string script = press_enter(title) + press_enter(file_select) + press("left", body_select) +
                         press_enter(body_select + 30) + press("right", skin_select) + press_enter(skin_select + 30) +
                         press_enter(hub) + press("right", world_select) + press("right", world_select + 30) +
                         press_enter(world_select + 60) + press_enter(level_select) + press_enter(level_select + 45);
    script += hold("wa", level - 60, level_walked);
    script += press_enter(stage_complete) + press("escape", cinematic);
    return script;
}

// The robot's level coin ends the level with its score; the cinematic after it is up, its first
// page typed, when the robot's keys press Enter at their end.
constexpr int last_cinematic = arena + 3000;
constexpr int second_page = last_cinematic + 150;
constexpr int third_page = second_page + 150;
// Confirming the last page ends the story: the credits roll, and are skipped.
constexpr int credits = third_page + 100;
constexpr int title_again = credits + 200;

inline std::string through_the_boss_arena()
{
    return talvenor_script::beat_the_giant_robot(arena) + press_enter(second_page) + press_enter(third_page) +
           press("escape", credits);
}

// Back at the title: back asks whether to leave the game, and "yes" ends it.
constexpr int exit_question = title_again + 10;
constexpr int leaving = exit_question + 45;

inline std::string the_whole_game()
{
    return to_the_boss_arena() + through_the_boss_arena() + press("escape", exit_question) + press_enter(leaving);
}

}  // namespace playthrough_script

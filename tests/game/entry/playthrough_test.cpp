// The whole game, headless on the small display, from a save whose first slot was never started
// but has world 2's level slots open: a new game with another animal and coat, world 2's last level
// to its level coin, the cinematic before the boss skipped, the giant robot beaten and its level
// coin taken, the last cinematic page by page, the credits skipped, and out of the game from the
// title with "yes". The save then holds the new game and both levels; the next run shows it in the
// file select; a second run of the script shows the same frames.

#include <map>
#include <string>

#include "game_run.h"
#include "playthrough_script.h"
#include "services/save_data/save_game_data.h"
#include "small_display.h"

namespace {

using namespace game_run;
using namespace playthrough_script;
using talvenor_script::small_display;

using Playthrough = GameRun;

const std::map<std::string, int> screens = {
    {"title screen", title - 5},
    {"file select", file_select - 5},
    {"body select", body_select + 25},
    {"skin select", skin_select + 25},
    {"hub", hub - 5},
    {"world select", world_select + 55},
    {"level select", level_select - 5},
    {"level selected", level_select + 40},
    {"level", level},
    {"level walked", level + 220},
    {"stage complete", stage_complete - 120},
    {"cinematic", cinematic - 20},
    {"boss arena", arena},
    {"robot beaten", arena + 2700},
    {"last cinematic", second_page + 100},
    {"credits", credits - 5},
    {"title again", title_again},
    {"exit question", leaving - 5},
};

TEST_F(Playthrough, FromTheTitleThroughTheGiantRobotToTheCreditsAndOutWithYes)
{
    start_from(SAVE_FIXTURE_FOLDER);
    const std::map<std::string, tools::RgbaImage> first = run(leaving + 100, the_whole_game(), screens, small_display);
    ASSERT_EQ(first.size(), screens.size());
    expect_distinct_screens(first, {{"title again", "title screen"}});
    EXPECT_EQ(nearest(first, first.at("title again"), "title again"), "title screen");

    // The slot is started with the cat (species 2) in its second coat, and both levels completed with
    // their coins counted.
    ASSERT_NO_FATAL_FAILURE(read_the_save());
    const tal::save_game_data* slot = tal::get_save_slot(0);
    EXPECT_FALSE(tal::slot_is_new(slot));
    EXPECT_EQ(tal::slot_species(slot), 2);
    EXPECT_EQ(tal::slot_skin(slot), 1);
    const int level_coins = tal::slot_level_best_coins(slot, "Level_VEXCO_Test_02.lvl.scene");
    EXPECT_GT(level_coins, 1000);
    const int boss_coins = tal::slot_level_best_coins(slot, "Level_VEXCO_Test_Boss.lvl.scene");
    EXPECT_GT(boss_coins, 0);
    EXPECT_EQ(tal::slot_coins(slot), 4200 + level_coins + boss_coins);
    EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(1)));

    // The next run's file select shows the started slot, not the new one it showed before.
    const std::map<std::string, tools::RgbaImage> next =
        run(file_select, press_enter(title), {{"file select", file_select - 5}}, small_display);
    EXPECT_GT(difference(next.at("file select"), first.at("file select")), 0.005);

    // The same script from the same save shows the same frames.
    start_from(SAVE_FIXTURE_FOLDER);
    const std::map<std::string, tools::RgbaImage> again = run(leaving + 100, the_whole_game(), screens, small_display);
    for (const auto& [name, number] : screens) {
        ASSERT_FALSE(again.at(name).pixels.empty()) << name;
        EXPECT_TRUE(again.at(name).pixels == first.at(name).pixels) << name << ", frame " << number;
    }
}

}  // namespace

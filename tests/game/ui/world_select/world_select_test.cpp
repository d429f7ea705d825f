// The world select in the UI rig: the locks read from the current slot, the refused locked world,
// the edges of the row, and the first focus.

#include <gtest/gtest.h>

#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "services/campaign/campaign_table.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/world_select/world_select.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

// The environment must be registered before the tests run, which a namespace-scope initialiser
// ensures. GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// At namespace scope the list's backing array lasts as long as the program, so both tests can
// build rigs from it.
const std::initializer_list<const char*> keys = {"back_lbl",     "select",      "world_select_lbl", "world_suburbia",
                                                 "world_M_town", "world_VEXCO", "world_Kove"};

// Writes to whichever slot is current at the call, so it has to come after anything that drops or
// replaces the slots.
void unlock(int world, int level)
{
    tal::unlock_slot_level(tal::current_save_slot(), tal::campaign_level_scene(world, level));
}

TEST(WorldSelect, OneUnlockedLevelSlotOfFourUnlocksAWorld)
{
    uitest::ui_rig rig{keys};
    // This pointer serves only the loop below. Once the slots are dropped, the current slot is
    // asked for anew each time.
    const tal::save_game_data* slot = tal::current_save_slot();
    for (int world = 0; world < tal::world_count; ++world)
        EXPECT_TRUE(tal::world_is_locked(slot, world)) << world;
    for (int level = 0; level < 4; ++level) {
        // Starting from fresh slots tests each level alone; otherwise the unlock of level 0 would
        // keep world 2 open for the later rounds.
        tal::drop_save_slots();
        unlock(2, level);
        EXPECT_FALSE(tal::world_is_locked(tal::current_save_slot(), 2)) << level;
        EXPECT_TRUE(tal::world_is_locked(tal::current_save_slot(), 1)) << level;
    }
    // The boss slot's row is not among the four.
    tal::drop_save_slots();
    // Level index 4 is the fifth row, while the lock looks at indices 0 to 3.
    tal::unlock_slot_level(tal::current_save_slot(), tal::campaign_level_scene(0, 4));
    EXPECT_TRUE(tal::world_is_locked(tal::current_save_slot(), 0));
}

TEST(WorldSelect, ChoicesLocksAndEdges)
{
    struct route {
        const char* what;
        int focus;
        std::vector<uitest::input_frame> script;
        int result;
    };
    // The focus counts worlds from 0 and the result from 1, so focus 3 confirmed at once gives 4.
    // In the locked route, Enter on world 1 is refused, and two moves right pass world 2 and end
    // on world 3, again giving 4.
    const route routes[] = {
        {"the first world", 0, {press(VK_RETURN)}, 1},
        {"right to the fourth",
         0,
         {press(VK_RIGHT), {}, press(VK_RIGHT), {}, press(VK_RIGHT), {}, press(VK_RETURN)},
         4},
        {"right from the fourth stays", 3, {press(VK_RIGHT), {}, press(VK_RETURN)}, 4},
        {"left from the first stays",
         0,
         {press(VK_LEFT), {}, press(VK_UP), {}, press(VK_DOWN), {}, press(VK_RETURN)},
         1},
        {"a locked world refuses, the next one is taken",
         1,
         {press(VK_RETURN), {}, press(VK_RIGHT), {}, press(VK_RIGHT), {}, press(VK_RETURN)},
         4},
        {"back", 2, {press(VK_ESCAPE)}, 999999},
        {"a click on the fourth", 0, {uitest::click_at(440, -57)}, 4},
    };
    for (const route& r : routes) {
        // A new rig and content for each route keep focus, input and sounds from carrying over.
        uitest::ui_rig rig{keys};
        uitest::front_end_content content{rig.data()};
        // The first world, by its first level; the fourth, by its last.
        unlock(0, 0);
        unlock(3, 3);
        rig.script(r.script);
        EXPECT_EQ(tal::run_world_select(rig.controls, rig.sound, *rig.texts, rig.scene, r.focus), r.result) << r.what;
        // The extra check is picked by the word in the description, so rewording that row would
        // silently drop it. The refused press is the script's first frame, hence frame 1.
        if (std::string(r.what).find("refuses") != std::string::npos) {
            const std::vector<uitest::played_sound> sounds = rig.take_sounds();
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), uitest::played_sound{1, "SFX_Negative_UI.wave"}),
                      sounds.end());
        }
    }
}

}  // namespace

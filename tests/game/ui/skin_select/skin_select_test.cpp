// The skin select in the UI rig, on the demo data set's characters: the focus recolours the
// preview, only confirming writes the skin, and the swatches are the slot's species'.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/ui/creation_rig/creation_rig.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::click_at;
using uitest::press;

constexpr int horse = 1, cat = 2;

class SkinSelect : public testing::Test {
protected:
    // The whole script is queued before the screen starts, as the call returns only with the
    // screen's result; a script therefore ends with the input that leaves the screen.
    int run(std::vector<uitest::input_frame> script)
    {
        rig.ui.script(std::move(script));
        return tal::run_skin_select(rig.ui.controls, rig.ui.sound, *rig.ui.texts, rig.ui.scene, rig.save);
    }

    uitest::creation_rig rig;
};

TEST_F(SkinSelect, TheFocusRecoloursThePreviewAndBackWritesNothing)
{
    rig.set_character(cat, 2, 0x3FF);
    // Made before the run and read after it, so the texture the preview last had can be checked
    // once the screen has returned.
    const uitest::held_part torso(cat, 6);
    // The swatches lie five to a row and skins count from 0: down takes skin 2 to 7 and right
    // takes 7 to 8, which is box 9. An empty entry is a frame without input.
    EXPECT_EQ(run({press(VK_DOWN), {}, press(VK_RIGHT), {}, {}, press(VK_ESCAPE)}), tal::screen_back);
    EXPECT_STREQ(torso.skin(), tal::skin_texture_name(cat, 8)) << "box 9, below and right of box 3";
    // The preview reached skin 8, yet the slot keeps 2 because the screen was left with escape.
    EXPECT_EQ(tal::slot_skin(rig.slot), 2);
    EXPECT_EQ(tal::slot_species(rig.slot), cat);
}

TEST_F(SkinSelect, ConfirmingWritesTheSkinShown)
{
    // Each case starts on skin 4, the right end of the top row, where up and right change nothing.
    // Left and then down go from 4 to 3 to 8.
    const struct {
        const char* what;
        std::vector<uitest::input_frame> script;
        int skin;
    } cases[] = {
        {"the stored skin, at once", {press(VK_RETURN)}, 4},
        {"the grid stops at its edges",
         {press(VK_UP), {}, press(VK_RIGHT), {}, press(VK_RIGHT), {}, press(VK_RETURN)},
         4},
        {"another skin", {press(VK_LEFT), {}, press(VK_DOWN), {}, press(VK_RETURN)}, 8},
        {"a click shows, a second click confirms", {click_at(-80, 100), {}, {}, click_at(-80, 100)}, 0},
        {"the select button confirms the focused box", {press(VK_LEFT), {}, click_at(510, -305)}, 3},
    };
    for (const auto& c : cases) {
        rig.set_character(horse, 4, 0x3FF);
        // The cases share one rig, and the one before may have stored another skin, as the third
        // leaves 8, so the start is set again.
        tal::set_skin(rig.slot, 4);
        EXPECT_EQ(run(c.script), tal::screen_keep) << c.what;
        EXPECT_EQ(tal::slot_skin(rig.slot), c.skin) << c.what;
    }
}

TEST_F(SkinSelect, TheSwatchesAreThoseOfTheSlotsSpecies)
{
    // Only the horse's swatches are there to load.
    for (int species = 0; species < tal::species_count(); ++species)
        for (int skin = 0; skin < 10; ++skin)
            if (species != horse) {
                // The name ends in .texture while the file on disk ends in .image. A name without
                // .texture would make replace throw, so a changed naming scheme does not go
                // unnoticed.
                std::string name = tal::skin_texture_name(species, skin);
                name.replace(name.rfind(".texture"), 8, ".image");
                std::filesystem::remove(rig.ui.data().Path() / name);
            }
    rig.set_character(horse, 9, 0x001);
    EXPECT_EQ(run({press(VK_RETURN)}), tal::screen_keep);
    EXPECT_EQ(tal::slot_skin(rig.slot), 9);
}

}  // namespace

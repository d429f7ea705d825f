// The file select in the UI rig, with the slots in memory: the entries as the slots read, the
// action buttons and their links by the number of empty slots, and the modes driven by keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Win/CardSave/CardSave.h"
#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "services/save/save_game_initializing.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "support/saved_games_folder.h"
#include "ui/file_select/file_select.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

// Registered while globals are initialised, so it is in place before the tests run. The test
// framework owns the environment and deletes it, so nothing here may.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// The tests compare glyph counts with key lengths, so each text has to lay out as long as its key:
// "main_new_game" gives 13 glyphs.
const std::initializer_list<const char*> keys = {
    "back_lbl",        "select",     "file_select_lbl", "main_new_game",
    "main_erase",      "main_copy",  "erase_dlg_txt",   "copy_from_dlg_txt",
    "copy_to_dlg_txt", "erase_file", "copy_file"};

// Play time is counted in frames, 60 to the second: 252000 frames are 4200 seconds, or 1 hour and
// 10 minutes.
void start_slot(int slot, int coins, int frames)
{
    tal::save_game_data* data = tal::get_save_slot(slot);
    tal::mark_slot_started(data);
    data->coins = coins;
    data->play_time = frames;
}

// The text's characters as laid out, one glyph each in the block font.
int glyphs(const boost::shared_ptr<Ostrel::Ui::VisibleText>& text)
{
    return text->Layout().GlyphCount();
}

// Builds the entries and the action row by hand, without running the screen's loop, so that a test
// can call the fill and update functions directly and read back what they changed. In the links
// checked below, 3 is the erase button, 4 the copy button and 7 the last entry.
struct FileSelectParts : testing::Test {
    FileSelectParts()
    {
        for (int slot = 0; slot < 3; ++slot)
            entries.push_back(tal::add_save_slot_entry(*box, slot));
        row.erase = tal::add_button(*box, Ostrel::Image::GetByName("navOption.image"), {},
                                    Ostrel::Image::GetByName("empty.image"));
        row.copy = tal::add_button(*box, Ostrel::Image::GetByName("navOption.image"), {},
                                   Ostrel::Image::GetByName("empty.image"));
        row.prompt = tal::add_free_text(*box, {}, 0, -310);
    }

    // The member order matters: the content writes into the rig's data folder, and the dialog is
    // made in the rig's scene. Destruction runs backwards, so the controls and the dialog go
    // before the drawing device and the scene.
    uitest::ui_rig rig{keys};
    uitest::front_end_content content{rig.data()};
    tal::screen_fonts fonts = tal::open_screen_fonts();
    boost::shared_ptr<tal::dialog> box = tal::make_screen_dialog(rig.scene);
    std::vector<tal::save_slot_entry> entries;
    tal::file_select_row row;
};

TEST_F(FileSelectParts, AnEntryShowsANewSlotOrItsNameCoinsAndTime)
{
    // 21600000 frames / 60 = 360000 seconds = 100 hours, so the time needs three digits before the
    // colon. The coins are large enough to need two separators.
    start_slot(1, 1234567, 21600000);
    // Filling a new slot's entry adds one to this count, so it has to start at zero; slots 0 and 2
    // are new here and make it 2.
    int empty = 0;
    for (int slot = 0; slot < 3; ++slot)
        tal::fill_save_slot_entry(slot, empty, entries[std::size_t(slot)], *rig.texts, fonts);
    EXPECT_EQ(empty, 2);
    const tal::save_slot_entry& started = entries[1];
    EXPECT_EQ(started.button->TextNode().Layout().GlyphCount(), 0);
    // The number shown counts from 1, so slot 1 reads 2. The space takes up a glyph too.
    EXPECT_EQ(glyphs(started.name), 6);   // "Save 2"
    EXPECT_EQ(glyphs(started.coins), 9);  // "1,234,567"
    EXPECT_EQ(glyphs(started.time), 6);   // "100:00"
    EXPECT_EQ(started.clock_icon->ImageNode().Alpha(), 1.0f);
    const tal::save_slot_entry& fresh = entries[2];
    // A new slot puts its caption on the button itself, where a started one leaves the button
    // blank and fills the texts beside it.
    EXPECT_EQ(fresh.button->TextNode().Layout().GlyphCount(), int(std::string("main_new_game").size()));
    EXPECT_EQ(glyphs(fresh.name) + glyphs(fresh.coins) + glyphs(fresh.time), 0);
    // The icons exist for either kind of slot and are hidden by their alpha: 0 here, 1 on the
    // started entry.
    EXPECT_EQ(fresh.coins_icon->ImageNode().Alpha(), 0.0f);
    // Left-aligned texts anchor their left edge at their place.
    EXPECT_EQ(started.coins->Layout().LayoutBounds().minX, 0);
    EXPECT_EQ(entries[2].button->Position(), (Ostrel::Matrix<1, 2, float>{0, -130}));
    // The time sits 70 to the right of the button's position and 30 below it: -130 - 30 = -160.
    EXPECT_EQ(entries[2].time->Transform().t, (Ostrel::Matrix<1, 2, float>{70, -160}));
}

TEST_F(FileSelectParts, TheActionButtonsAndLinksFollowTheEmptySlots)
{
    // The last three fields are button ids. A link whose target is disabled leads back to where it
    // starts: with 0 empty slots, right of erase is 3 again; with 3 empty slots, left of copy is 4
    // and down from the last entry is 7.
    struct expected {
        int empty;
        bool erase, copy;
        int erase_right, copy_left, down_from_last;
    };
    // With no empty slot there is nowhere to copy to; with three there is nothing to erase or
    // copy. The same dialog goes through the counts in turn, so the link cut at 0 has to come back
    // at 1.
    for (const expected e : {expected{0, true, false, 3, 3, 3}, expected{1, true, true, 4, 3, 3},
                             expected{2, true, true, 4, 3, 3}, expected{3, false, false, 3, 4, 7}}) {
        tal::update_copy_erase_buttons(*box, e.empty, fonts.xs, *rig.texts, row);
        EXPECT_EQ(row.erase->IsEnabled(), e.erase) << e.empty;
        EXPECT_EQ(row.copy->IsEnabled(), e.copy) << e.empty;
        EXPECT_EQ(row.erase->TextNode().Layout().GlyphCount() > 0, e.erase) << e.empty;
        EXPECT_EQ(row.copy->TextNode().Layout().GlyphCount() > 0, e.copy) << e.empty;
        EXPECT_EQ(tal::dialog_neighbour(*box, tal::dialog_right, 3), e.erase_right) << e.empty;
        EXPECT_EQ(tal::dialog_neighbour(*box, tal::dialog_left, 4), e.copy_left) << e.empty;
        EXPECT_EQ(tal::dialog_neighbour(*box, tal::dialog_down, 7), e.down_from_last) << e.empty;
        // This link does not depend on the count: it holds even where the erase button is
        // disabled.
        EXPECT_EQ(tal::dialog_neighbour(*box, tal::dialog_up, 3), 7);
    }
    // The prompt takes the place of the two actions, so neither may be enabled under it and down
    // from the last entry has to stay there.
    tal::show_slot_prompt(*box, fonts.xs, *rig.texts, "erase_dlg_txt", row);
    EXPECT_FALSE(row.erase->IsEnabled() || row.copy->IsEnabled());
    EXPECT_EQ(row.prompt->Layout().GlyphCount(), int(std::string("erase_dlg_txt").size()));
    EXPECT_EQ(tal::dialog_neighbour(*box, tal::dialog_down, 7), 7);
}

struct FileSelect : testing::Test {
    // Returns the index of the chosen slot, or 999999 when the player backs out.
    int run() { return tal::run_main_menu(rig.controls, rig.sound, *rig.texts, rig.scene, *save); }

    // Lends an object to code that takes a shared pointer: the deleter does nothing, so the object
    // must outlive each copy of the pointer.
    template <class T>
    static boost::shared_ptr<T> held(T& object)
    {
        return boost::shared_ptr<T>(&object, [](T*) {});
    }

    testsupport::SavedGamesFolder saved_games;
    uitest::ui_rig rig{keys};
    uitest::front_end_content content{rig.data()};
    // Declared after the rig because it borrows the rig's controls and sound; being destroyed
    // first, it cannot outlive them.
    boost::shared_ptr<tal::save_game_initializing> save =
        tal::make_save_game_initializing(held(rig.controls), held(rig.sound), rig.texts);
};

TEST_F(FileSelect, BackFromEveryModeLeavesAndChangesNothing)
{
    // One started slot and two new ones enable both action buttons, which the scripts need.
    start_slot(0, 4200, 252000);
    // From entry 0 two presses pass entries 1 and 2, the third reaches the erase button and the
    // confirm enters erase mode. The empty frames let each press count as a new one rather than as
    // a key held down.
    const std::vector<uitest::input_frame> erase = {press(VK_DOWN), {}, press(VK_DOWN),   {},
                                                    press(VK_DOWN), {}, press(VK_RETURN), {}};
    // One step further right than the erase script, onto the copy button. Ending here leaves the
    // screen in copy-from, which is why two modes share it.
    std::vector<uitest::input_frame> copy_to = {press(VK_DOWN),  {}, press(VK_DOWN),   {}, press(VK_DOWN), {},
                                                press(VK_RIGHT), {}, press(VK_RETURN), {}};
    struct mode {
        const char* what;
        std::vector<uitest::input_frame> script;
    };
    std::vector<mode> modes = {{"normal", {}}, {"erase", erase}, {"copy-from", copy_to}, {"copy-to", copy_to}};
    // Copy-to: the source, entry 0, is confirmed where the focus starts.
    modes[3].script.push_back(press(VK_RETURN));
    modes[3].script.push_back({});
    for (mode& m : modes) {
        m.script.push_back(press(VK_ESCAPE));
        rig.script(m.script);
        const int before = rig.frames();
        EXPECT_EQ(run(), 999999) << m.what;
        // Nothing follows the escape in the script, so the run has to end on that very frame: 1
        // for normal, 9 for erase, 11 for copy-from, 13 for copy-to.
        EXPECT_EQ(rig.frames() - before, int(m.script.size())) << m.what;
        EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0))) << m.what;
        EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(1))) << m.what;
        EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(2))) << m.what;
        // The scene is updated once more before the count, which must be zero: the screen leaves
        // none of its objects behind.
        rig.scene.Update();
        EXPECT_EQ(rig.scene.ObjectCount(), 0u) << m.what;
        // The limit is set against a frame count that runs on from one mode to the next, so each
        // gets 600 frames of its own.
        rig.set_frame_limit(rig.frames() + 600);
    }
}

TEST_F(FileSelect, NoReturnsToNormalWithEveryEntryEnabled)
{
    start_slot(0, 999, 3540);
    // Erase, entry 0 (a started slot), no; then down to entry 1, a new slot that erasing refused.
    rig.script({press(VK_DOWN),
                {},
                press(VK_DOWN),
                {},
                press(VK_DOWN),
                {},
                press(VK_RETURN),
                {},
                press(VK_RETURN),
                {},
                press(VK_ESCAPE),
                {},
                press(VK_DOWN),
                {},
                press(VK_RETURN)});
    // The escape only answered the question. Had the screen stayed in erase mode, the last confirm
    // would have been refused, as entry 1 is new.
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(tal::slot_is_new(tal::get_save_slot(0)));
}

TEST_F(FileSelect, ErasingRefusesANewSlotAndCopyingRefusesAStartedOne)
{
    // With no started slot the erase button would be disabled and erase mode out of reach.
    start_slot(0, 999, 3540);
    // Erase, then entry 1 (new): refused; back.
    rig.script({press(VK_DOWN),
                {},
                press(VK_DOWN),
                {},
                press(VK_DOWN),
                {},
                press(VK_RETURN),
                {},
                press(VK_DOWN),
                {},
                press(VK_RETURN),
                {},
                press(VK_ESCAPE)});
    // Had entry 1 opened the question, the escape would only have answered no and the run would
    // not have ended with it.
    EXPECT_EQ(run(), 999999);
    const std::vector<uitest::played_sound> sounds = rig.take_sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), uitest::played_sound{11, "SFX_Negative_UI.wave"}), sounds.end());
}

TEST_F(FileSelect, AnEraseOrACopyIsWrittenBeforeInputResumes)
{
    // The image the slots make now, as the save file holds it once written.
    const auto image_of_slots = [] {
        // The file's image has a fixed size, so what the slots write is laid over zeros up to that
        // size. The smaller of the two sizes bounds the copy.
        Ostrel::CardSave::Image image;
        Ostrel::CardSave::WriteAll(image);
        std::vector<std::uint8_t> bytes(Ostrel::CardSave::GetImageSize(), 0);
        std::copy_n(image.Data(), std::min<std::size_t>(image.Size(), bytes.size()), bytes.begin());
        return bytes;
    };
    const std::vector<uitest::input_frame> to_erase = {press(VK_DOWN), {}, press(VK_DOWN),   {},
                                                       press(VK_DOWN), {}, press(VK_RETURN), {}};
    start_slot(0, 999, 3540);
    // Values unlike those of slot 0, so that the copy made later can be told by its source.
    start_slot(1, 1500, 7200);
    // Erase entry 0, yes; then back at once: the file holds slot 0 new and slot 1 started.
    std::vector<uitest::input_frame> script = to_erase;
    script.insert(script.end(), {press(VK_RETURN), {}, press(VK_RETURN), {}, press(VK_ESCAPE)});
    rig.script(script);
    EXPECT_EQ(run(), 999999);
    EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(0)));
    // The expected image is made after the run, so a file written before the slot was cleared
    // would not match.
    EXPECT_TRUE(save->file().image == image_of_slots());
    EXPECT_EQ(save->file().status, tal::save_file_ok);
    bool written = false;
    // Looks at any depth for a file with the extension, as a check that the save reached the disk
    // and not just memory.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saved_games.SavedGames()))
        written = written || entry.path().extension() == ".svd";
    EXPECT_TRUE(written);

    // Copy: slot 1 (down from entry 0) into slot 2 (down again), yes; back.
    script = to_erase;
    // Frame 6 is the confirm on the erase button. Turned into a move right it reaches the copy
    // button, and the first confirm appended below enters copy-from.
    script[6] = press(VK_RIGHT);
    script.insert(script.end(), {press(VK_RETURN),
                                 {},
                                 press(VK_DOWN),
                                 {},
                                 press(VK_RETURN),
                                 {},
                                 press(VK_DOWN),
                                 {},
                                 press(VK_RETURN),
                                 {},
                                 press(VK_RETURN),
                                 {},
                                 press(VK_ESCAPE)});
    rig.script(script);
    rig.set_frame_limit(rig.frames() + 600);
    EXPECT_EQ(run(), 999999);
    // Slot 2 was new before this run, so both values can only have come from slot 1.
    EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 1500);
    EXPECT_EQ(tal::slot_play_time(tal::get_save_slot(2)), 7200);
    EXPECT_TRUE(save->file().image == image_of_slots());
}

TEST_F(FileSelect, OpensOnTheCurrentSlot)
{
    tal::set_current_save_slot(2);
    // One confirm without a move: a screen that opened on entry 0 would return 0.
    rig.script({press(VK_RETURN)});
    EXPECT_EQ(run(), 2);
}

}  // namespace

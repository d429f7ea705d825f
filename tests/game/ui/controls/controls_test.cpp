// The building blocks: the scene owns what they make and the screen's pointers never delete it,
// the text button, and the test for new items.

#include "ui/controls/controls.h"

#include <gtest/gtest.h>

#include "game/ui/rig/ui_rig.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/dialog/dialog.h"
#include "ui/new_items/new_items.h"

namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

class ControlsTest : public testing::Test {
protected:
    uitest::ui_rig rig;
};

TEST_F(ControlsTest, TheSceneOwnsTheControlsAndThePointersNeverDeleteThem)
{
    boost::shared_ptr<tal::dialog> box = tal::make_dialog(rig.scene, nullptr);
    boost::shared_ptr<tal::button_control> button = tal::add_text_button(*box, "go", 4);
    boost::shared_ptr<tal::button_control> second_view = button;
    boost::shared_ptr<tal::image_control> image = tal::add_image(*box, {}, Ostrel::Ui::IdentityXfm2());
    const std::uint32_t objects = rig.scene.ObjectCount();

    // Releasing every screen-held pointer leaves the button in its dialog.
    button.reset();
    second_view.reset();
    rig.scene.Update();
    EXPECT_EQ(rig.scene.ObjectCount(), objects);
    EXPECT_NE(box->FindMember(4), nullptr);

    // Releasing the dialog deletes it with its members at the next update; the image's pointer
    // outlives it and can still be released.
    box.reset();
    EXPECT_EQ(rig.scene.ObjectCount(), objects);
    rig.scene.Update();
    EXPECT_EQ(rig.scene.ObjectCount(), objects - 3);
    image.reset();
}

TEST_F(ControlsTest, ADialogTheSceneDeletedFirstCanStillBeReleased)
{
    boost::shared_ptr<tal::dialog> box;
    boost::shared_ptr<tal::button_control> button;
    {
        Ostrel::Ui::Scene scene;
        box = tal::make_dialog(scene, nullptr);
        button = tal::add_text_button(*box, "go", 0);
    }
    box.reset();
    button.reset();
}

TEST_F(ControlsTest, ATextButtonIsCaptionedOnThePauseScreenButton)
{
    boost::shared_ptr<tal::dialog> box = tal::make_dialog(rig.scene, nullptr);
    // 30 letters of the 10-pixel block font: 300 pixels, wider than the 280 the caption may take.
    const boost::shared_ptr<tal::button_control> button =
        tal::add_text_button(*box, "aaaaaaaaaaaaaaa aaaaaaaaaaaaaaa", 7);
    EXPECT_EQ(button->Id(), 7);
    const auto& images = button->Images();
    EXPECT_EQ(images[0], Ostrel::Image::GetByName("pauseScreen_btn.image"));
    EXPECT_FALSE(images[1]);
    EXPECT_FALSE(images[2]);
    const Ostrel::TextLayout& caption = button->TextNode().Layout();
    EXPECT_EQ(caption.LineCount(), 2);
    // Each line centred.
    EXPECT_EQ(caption.LayoutBounds().minX, -caption.LayoutBounds().maxX);
}

TEST_F(ControlsTest, NewItemsAreOwnedAndNotYetSeenInWornCategoriesOnly)
{
    tal::save_game_data* slot = tal::get_save_slot(0);
    const int clothing = 2;
    ASSERT_TRUE(tal::is_wearable_category(clothing));
    struct state_case {
        int bits;
        bool is_new;
    };
    for (const state_case c :
         {state_case{0, false}, state_case{tal::item_owned, true}, state_case{tal::item_owned | tal::item_seen, false},
          state_case{tal::item_owned | tal::item_worn, true}, state_case{tal::item_seen, false}}) {
        tal::set_slot_item_state(slot, clothing, 1, c.bits);
        EXPECT_EQ(tal::category_has_new_items(slot, clothing), c.is_new) << c.bits;
    }
    // The fur, chip and body categories never are, whatever their items' states.
    for (int category = 6; category < tal::item_category_count(); ++category) {
        tal::set_slot_item_state(slot, category, 0, tal::item_owned);
        EXPECT_FALSE(tal::category_has_new_items(slot, category)) << category;
    }
}

}  // namespace

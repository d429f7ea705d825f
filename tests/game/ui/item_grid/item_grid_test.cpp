// The store's grid of item boxes, its counters and the confirmation of a box, run in the UI rig
// on the hats (50 items: eight pages, the last holding only item 49).

#include <gtest/gtest.h>

#include <memory>

#include "game/ui/rig/ui_rig.h"
#include "game/ui/store_rig/fake_character.h"
#include "game/ui/store_rig/store_pictures.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/item_grid/buttons_display.h"
#include "ui/item_grid/confirm_purchase.h"
#include "ui/item_grid/store_counters.h"
#include "ui/item_grid/store_text.h"
#include "ui/item_grid/tick_state.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr int hats = 0;
constexpr const char* xs_font = "DedorivIvodor_BTN_Wide_XS.font";
constexpr const char* xxs_font = "DedorivIvodor_BTN_Wide_XXS.font";

std::size_t glyphs(const Ostrel::Ui::VisibleText& text)
{
    return text.Layout().GlyphCount();
}

// A rig with the store's pictures and texts, and the grid of the hats in a dialog.
struct grid_rig {
    // The pictures are written first, because the grid opens them by name as it is made.
    grid_rig()
    {
        uitest::write_store_pictures(rig);
        box = tal::make_dialog(rig.scene, nullptr);
        display = tal::make_item_grid(*box, hats, tal::open_screen_font(xs_font));
        slot = tal::current_save_slot();
    }

    // Pages count from 0, so the 8 pages of hats are 0 to 7.
    void refresh(int page) { tal::refresh_item_grid(display, 8, page, hats, slot, *rig.texts); }

    // Declared before the dialog and the grid, so it is destroyed after them. "bandana" and
    // "voodoo" are the names of hats 0 and 49, the first and the last.
    uitest::ui_rig rig{
        {"None", "bandana", "voodoo", "equip_lbl", "purchase", "select", "not_enough_coins", "purchase_item"}};
    boost::shared_ptr<tal::dialog> box;
    tal::buttons_display display;
    tal::save_game_data* slot = nullptr;
};

// What one box shows. The marks and icons are read as alpha, 1 for shown and 0 for hidden. Box 0
// is "None", and box n holds item page * 7 + n - 1.
struct box_look {
    bool enabled;
    bool normal_image;
    float lock, coin_icon, new_mark, equipped_mark, icon;
    std::size_t price_glyphs;
};

box_look look_of(grid_rig& g, int box)
{
    const tal::buttons_display& d = g.display;
    // Compares the picture itself with the grid's normal one, which a box shows when its item is
    // owned; "None" shows it too.
    return {d.boxes[box]->IsEnabled(),
            d.boxes[box]->Images()[0] == d.normal_box,
            d.locks[box]->ImageNode().Alpha(),
            d.coin_icons[box]->ImageNode().Alpha(),
            d.new_marks[box]->ImageNode().Alpha(),
            d.equipped_marks[box]->ImageNode().Alpha(),
            d.icons[box]->ImageNode().Alpha(),
            glyphs(*d.prices[box])};
}

void expect_look(const box_look& seen, const box_look& expected, const std::string& what)
{
    EXPECT_EQ(seen.enabled, expected.enabled) << what;
    EXPECT_EQ(seen.normal_image, expected.normal_image) << what;
    EXPECT_EQ(seen.lock, expected.lock) << what;
    EXPECT_EQ(seen.coin_icon, expected.coin_icon) << what;
    EXPECT_EQ(seen.new_mark, expected.new_mark) << what;
    EXPECT_EQ(seen.equipped_mark, expected.equipped_mark) << what;
    EXPECT_EQ(seen.icon, expected.icon) << what;
    EXPECT_EQ(seen.price_glyphs, expected.price_glyphs) << what;
}

// "None" takes one of the eight boxes on each page. So 8 items need a second page, and 50 need an
// eighth, as seven pages hold 49.
TEST(ItemGrid, PagesHoldSevenItems)
{
    EXPECT_EQ(tal::item_page_count(7), 1);
    EXPECT_EQ(tal::item_page_count(8), 2);
    EXPECT_EQ(tal::item_page_count(tal::item_count(hats)), 8);
}

TEST(ItemGrid, BoxesShowOwnershipAndMarks)
{
    struct box_case {
        const char* what;
        // A sum of bits: 1 for owned, 2 for seen, 4 for worn. So 5 is owned and worn but never
        // seen.
        int state;
        box_look look;
    };
    // Item 1 is 4000 coins.
    const box_case cases[] = {
        {"not owned", 0, {true, false, 1, 1, 0, 0, 1, 4}},
        {"not owned, only seen", 2, {true, false, 1, 1, 0, 0, 1, 4}},
        {"owned, never seen: new", 1, {true, true, 0, 0, 1, 0, 1, 0}},
        {"owned and seen", 3, {true, true, 0, 0, 0, 0, 1, 0}},
        {"owned and equipped, never seen: not new", 5, {true, true, 0, 0, 0, 1, 1, 0}},
        {"owned, seen, equipped", 7, {true, true, 0, 0, 0, 1, 1, 0}},
    };
    grid_rig g;
    for (const box_case& c : cases) {
        // One grid goes through the cases in turn, so a mark left over from the case before would
        // fail the next one.
        tal::set_slot_item_state(g.slot, hats, 1, c.state);
        g.refresh(0);
        // Item 1 is in box 2, since box 0 is "None". Its price has 4 glyphs, "4000".
        expect_look(look_of(g, 2), c.look, c.what);
        // The "None" box is marked equipped exactly when nothing of the category is.
        EXPECT_EQ(look_of(g, 0).equipped_mark, (c.state & tal::item_worn) != 0 ? 0.0f : 1.0f) << c.what;
    }
}

TEST(ItemGrid, TheLastPageDisablesTheBoxesPastTheLastItem)
{
    grid_rig g;
    // The last page starts at item 7 * 7 = 49, which fills box 1 and leaves boxes 2 to 7 without
    // an item.
    g.refresh(7);
    // Marked as equipped, since no hat is worn in this slot.
    const box_look none_box = {true, true, 0, 0, 0, 1, 1, 0};
    expect_look(look_of(g, 0), none_box, "the None box");
    EXPECT_EQ(glyphs(*g.display.names[0]), 4u) << "\"None\"";
    expect_look(look_of(g, 1), {true, false, 1, 1, 0, 0, 1, 4}, "item 49, 5000 coins");
    EXPECT_EQ(glyphs(*g.display.names[1]), 6u) << "\"voodoo\"";
    for (int box = 2; box < 8; ++box) {
        expect_look(look_of(g, box), {false, false, 0, 0, 0, 0, 0, 0}, "box " + std::to_string(box));
        EXPECT_EQ(glyphs(*g.display.names[box]), 0u);
    }
    // Going back to the first page fills them again.
    g.refresh(0);
    EXPECT_TRUE(g.display.boxes[7]->IsEnabled());
    EXPECT_EQ(glyphs(*g.display.names[1]), 7u) << "\"bandana\"";
}

TEST(ItemGrid, TheCoinIconKeepsItsDistanceFromTheNumber)
{
    grid_rig g;
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {-310.0f, -200.0f};
    const boost::shared_ptr<Ostrel::Ui::VisibleText> counter =
        tal::add_visible_text(*g.box, new Ostrel::Ui::VisibleText(&g.box->Node(), Ostrel::TextLayout(), place));
    const boost::shared_ptr<tal::image_control> icon =
        tal::add_image(*g.box, Ostrel::Image::GetByName("tinyIcon_coins.image"), place);
    const tal::screen_font font = tal::open_screen_font(xxs_font);
    // The block font gives each digit the same width, so the width of a longer number is worked
    // out below as a multiple of this one.
    const int digit = Ostrel::TextLayout(tal::lay_out("0", font, 100, 2, 0)).Width();
    ASSERT_GT(digit, 0);
    for (const int coins : {0, 12345}) {
        tal::show_coin_count(coins, *counter, font, *icon, 50);
        const int digits = int(std::to_string(coins).size());
        EXPECT_EQ(glyphs(*counter), std::size_t(digits));
        // The number is centred on its place, so the icon moves left by half the number's width
        // plus 50. Five digits move it by digit * 5 / 2 + 50, with the division in whole pixels as
        // in the code under test.
        EXPECT_EQ(icon->Position().x, -310.0f - float(digit * digits / 2 + 50)) << coins;
        EXPECT_EQ(icon->Position().y, -200.0f) << coins;
    }
    // The page is passed from 0 and shown from 1.
    tal::show_page_number(1, 8, *counter, font);
    EXPECT_EQ(glyphs(*counter), 3u) << "\"2/8\"";
}

TEST(ItemGrid, ThePurchaseQuestionIsCutAtACharacterBoundary)
{
    EXPECT_EQ(tal::purchase_question("Buy for", 800), "Buy for 800?");
    // 200 two-byte characters: the question would be 400 bytes and more.
    std::string asking;
    for (int i = 0; i < 200; ++i)
        asking += "\xC3\xA9";
    const std::string question = tal::purchase_question(asking.c_str(), 800);
    // Each character takes two bytes, so a cut at 255 would split one. The question stops at 254,
    // after 127 whole characters, and the price is lost with the rest.
    EXPECT_EQ(question.size(), 254u);
    EXPECT_EQ(question, asking.substr(0, 254));
}

// The grid of the hats with the rest of the store's state around it, and a character wearing
// what the slot says.
struct purchase_rig : grid_rig {
    // Only the coins are set here. Items are set by the test before open(), which reads the slot.
    explicit purchase_rig(int coins) { slot->coins = coins; }

    // Builds the state once the test has set the slot up.
    void open()
    {
        // Made after the test has set the slot up, so that it wears what the slot says. The state
        // keeps only a plain pointer to it, and this rig owns it.
        character = std::make_unique<uitest::fake_character>(slot);
        state.preview = character.get();
        state.slot = slot;
        state.category = hats;
        // The state holds its own copy of the coins, so the tests check it beside the slot's.
        state.coins = tal::slot_coins(slot);
        tal::set_store_captions(state, *rig.texts);
        state.font = tal::open_screen_font(xxs_font);
        state.action_image = Ostrel::Image::GetByName("navArrow_right.image");
        state.empty_image = Ostrel::Image::GetByName("empty.image");
        state.action_button = tal::add_button(*box, state.action_image, {}, state.empty_image);
        state.action_button->SetId(tal::action_button_id);
        state.hint_text = tal::add_visible_text(*box, new Ostrel::Ui::VisibleText(&box->Node()));
        state.coin_counter = tal::add_visible_text(*box, new Ostrel::Ui::VisibleText(&box->Node()));
        state.coin_icon =
            tal::add_image(*box, Ostrel::Image::GetByName("tinyIcon_coins.image"), Ostrel::Ui::IdentityXfm2());
        state.confirm_prompt =
            tal::add_image(*box, Ostrel::Image::GetByName("button_enter.image"), Ostrel::Ui::IdentityXfm2());
        refresh(0);
    }

    // As the store does when the focus moves onto a box of the page.
    void select(int box_index)
    {
        // Counts the items of the page and not the boxes, so 0 is the item in box 1. Trying an
        // item on also gives its price.
        state.selected = box_index;
        state.price = character->try_on(slot, hats, state.page * 7 + box_index);
    }

    // The "None" box chosen while an item was tried on.
    void select_none()
    {
        character->undo_try_on(slot);
        // -1 stands for "None", which has nothing to pay for.
        state.selected = -1;
        state.price = 0;
        character->take_off_category(slot, hats);
    }

    void confirm(std::vector<uitest::input_frame> script)
    {
        // With an empty script no input is expected to be read; with one, its frames answer the
        // question or the message.
        rig.script(std::move(script));
        tal::confirm_purchase(*box, state, display, rig.controls, rig.sound, *rig.texts, rig.scene);
    }

    int hat(int item) const { return tal::slot_item_state(slot, hats, item); }
    std::size_t caption_glyphs() const { return state.action_button->TextNode().Layout().GlyphCount(); }

    // Declared before the state that points to it, so it is destroyed after it.
    std::unique_ptr<uitest::fake_character> character;
    tal::tick_state state;
};

constexpr std::size_t purchase_caption = 8;  // "purchase"

TEST(ConfirmPurchase, AnOwnedItemIsEquippedInPlaceOfTheOldOne)
{
    purchase_rig p(100);
    // Hat 1 is owned, seen and worn (7); hat 3 is owned but not seen (1). Equipping hat 3 has to
    // add both missing bits to it and take only the worn bit from hat 1, leaving 3.
    tal::set_slot_item_state(p.slot, hats, 1, 7);
    tal::set_slot_item_state(p.slot, hats, 3, 1);
    p.open();
    p.select(3);
    p.confirm({});
    EXPECT_EQ(p.rig.frames(), 0) << "no question";
    EXPECT_EQ(p.hat(3), 7);
    EXPECT_EQ(p.hat(1), 3) << "the hat worn before is taken off";
    EXPECT_EQ(tal::slot_coins(p.slot), 100);
    // The focus goes back to the box of the chosen item, whose id is 6 plus its place on the page:
    // 6 + 3 = 9. "None" is 5.
    EXPECT_EQ(p.box->focus, 9);
    // Once the item is worn there is nothing left to confirm, so the caption and the key prompt
    // go.
    EXPECT_EQ(p.caption_glyphs(), 0u);
    EXPECT_EQ(p.state.confirm_prompt->ImageNode().Alpha(), 0.0f);
    // The marks follow without a refresh by the test: box 4 holds hat 3 and box 2 holds hat 1.
    EXPECT_EQ(p.display.equipped_marks[4]->ImageNode().Alpha(), 1.0f);
    EXPECT_EQ(p.display.equipped_marks[2]->ImageNode().Alpha(), 0.0f);
}

TEST(ConfirmPurchase, TooFewCoinsChangeNothing)
{
    // One coin short of the price, the nearest case that has to be refused.
    purchase_rig p(4999);
    tal::set_slot_item_state(p.slot, hats, 1, 7);
    p.open();
    p.select(5);  // 5000 coins
    // A copy of the item states in the slot, so that a change to any of them shows, not just to
    // the two hats involved.
    const std::vector<std::int32_t> items = p.slot->items;
    p.confirm({press(VK_RETURN)});
    EXPECT_EQ(p.rig.frames(), 1) << "the one-button box was answered";
    EXPECT_EQ(p.slot->items, items);
    EXPECT_EQ(tal::slot_coins(p.slot), 4999);
    EXPECT_EQ(p.state.coins, 4999);
    // The price and the caption stay, as the item is still selected and not bought.
    EXPECT_EQ(p.state.price, 5000);
    EXPECT_EQ(p.caption_glyphs(), purchase_caption);
    EXPECT_EQ(p.box->focus, 11);
}

TEST(ConfirmPurchase, ExactCoinsBuyTheItemAndLeaveNone)
{
    // Exactly the price: having as many coins as the item costs is enough.
    purchase_rig p(800);
    tal::set_slot_item_state(p.slot, hats, 1, 7);
    p.open();
    p.select(0);  // 800 coins
    p.confirm({press(VK_RETURN)});
    // Buying equips at once: the state goes from 0 to owned, seen and worn.
    EXPECT_EQ(p.hat(0), 7);
    EXPECT_EQ(p.hat(1), 3);
    EXPECT_EQ(tal::slot_coins(p.slot), 0);
    EXPECT_EQ(p.state.coins, 0);
    // Cleared with the purchase, so that confirming the same box again has nothing to charge.
    EXPECT_EQ(p.state.price, 0);
    EXPECT_EQ(p.state.coin_counter->Layout().GlyphCount(), 1u) << "\"0\"";
    EXPECT_EQ(p.display.equipped_marks[1]->ImageNode().Alpha(), 1.0f);
    EXPECT_EQ(p.box->focus, 6);
}

TEST(ConfirmPurchase, DecliningLeavesTheSaveAndTheTryOn)
{
    purchase_rig p(800);
    tal::set_slot_item_state(p.slot, hats, 1, 7);
    p.open();
    p.select(0);
    const std::vector<std::int32_t> items = p.slot->items;
    // Escape answers no to the question.
    p.confirm({press(VK_ESCAPE)});
    EXPECT_EQ(p.slot->items, items);
    EXPECT_EQ(tal::slot_coins(p.slot), 800);
    // The character still wears hat 0 on top although the slot never got it: declining ends the
    // purchase but not the try-on.
    EXPECT_EQ(p.character->worn().back(), (tal::worn_item{hats, 0}));
    EXPECT_EQ(p.caption_glyphs(), purchase_caption);
}

TEST(ConfirmPurchase, TheNoneBoxTakesOffTheEquippedItem)
{
    purchase_rig p(0);
    tal::set_slot_item_state(p.slot, hats, 2, 7);
    p.open();
    p.select_none();
    p.confirm({});
    // Taken off but still owned and seen: 7 - 4 = 3.
    EXPECT_EQ(p.hat(2), 3);
    EXPECT_EQ(p.display.equipped_marks[0]->ImageNode().Alpha(), 1.0f);
    EXPECT_EQ(p.box->focus, 5);
}

TEST(ConfirmPurchase, ACategoryNeverKeepsTwoEquippedItems)
{
    // A slot that wears two hats (written by a damaged save): buying or equipping one leaves it
    // the only one.
    for (const bool buy : {true, false}) {
        purchase_rig p(1000);
        tal::set_slot_item_state(p.slot, hats, 1, 7);
        tal::set_slot_item_state(p.slot, hats, 2, 7);
        // State 0 sends the confirm through the purchase and state 1 through equipping, so both
        // ways of putting a hat on are checked.
        tal::set_slot_item_state(p.slot, hats, 0, buy ? 0 : 1);
        p.open();
        p.select(0);
        // The key answers the question when buying. An owned hat is equipped without one, so the
        // frame is not needed then.
        p.confirm({press(VK_RETURN)});
        EXPECT_EQ(p.hat(0), 7) << buy;
        // Both hats have to lose the worn bit, so taking off must not stop at the first one found.
        EXPECT_EQ(p.hat(1), 3) << buy;
        EXPECT_EQ(p.hat(2), 3) << buy;
    }
}

}  // namespace

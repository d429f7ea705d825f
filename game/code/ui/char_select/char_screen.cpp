/*
 * Builds the character screen as one dialog and runs it until the player picks a box or goes back.
 * build_char_screen fills a char_screen with the controls and the character, then links the boxes
 * and sets the focus. run_char_screen keeps that struct on its stack while dialog_run calls
 * char_select_tick, which turns the character and refreshes the prompts. The box order in
 * category_boxes is shared by the ids, the focus links and the new marks.
 */
#include "ui/char_select/char_screen.h"

#include <boost/bind/bind.hpp>

#include "Ui/TextLayout/Format.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "ui/item_grid/store_text.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

constexpr character_place character_at = {-1.65f, 0.3f, 0.0f};
constexpr float bottom_row_y = -305.0f;
constexpr float prompt_edge = 425.0f;

struct category_box {
    const char* icon;
    float x, y;
};

// Index i gets id first_category_box_id + i, so the hat box is 5 and the badge box 12. The first
// six entries must stay the clothing categories in catalogue order, because the new marks use the
// same index as the category number.
const category_box category_boxes[category_box_count] = {
    {"itemHat.image", -60, 100},           {"itemGloves.image", 90, 100}, {"itemShirt.image", 240, 100},
    {"itemPants.image", 390, 100},         {"itemShoes.image", -60, -70}, {"itemBackpack.image", 90, -70},
    {"categoryIcon_skin.image", 240, -70}, {"itemBadge.image", 390, -70},
};

// The new mark sits below and right of its box.
constexpr float new_mark_dx = 40.0f;
// For the hat box at (-60, 100) the mark lands at (-20, 60).
constexpr float new_mark_dy = -40.0f;

Ui::Xfm2 at(float x, float y)
{
    Ui::Xfm2 transform = Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

boost::shared_ptr<image_control> add_disabled_image(dialog& box, const Ostrel::Reference<Ostrel::Image>& image, float x,
                                                    float y)
{
    boost::shared_ptr<image_control> added = add_image(box, image, at(x, y));
    added->SetEnabled(false);
    return added;
}

void add_text(dialog& box, const Ostrel::TextLayout& layout, float x, float y)
{
    add_visible_text(box, new Ui::VisibleText(&box.Node(), layout, at(x, y)));
}

// The arguments after the box are the id, then its neighbours up, down, left and right. The ids
// form two rows of four, 5 to 8 above 9 to 12, and a box at an edge names itself so the focus
// stays put. For example, 6 leads down to 10, left to 5 and right to 7. The back button links only
// to itself, and no box links to it. Moving an entry of category_boxes means revisiting these
// links.
void link_boxes(dialog& box)
{
    dialog_link(box, 5, 5, 9, 5, 6);
    dialog_link(box, 6, 6, 10, 5, 7);
    dialog_link(box, 7, 7, 11, 6, 8);
    dialog_link(box, 8, 8, 12, 7, 8);
    dialog_link(box, 9, 5, 9, 9, 10);
    dialog_link(box, 10, 6, 10, 9, 11);
    dialog_link(box, 11, 7, 11, 10, 12);
    dialog_link(box, 12, 8, 12, 11, 12);
    dialog_link(box, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id);
}

void char_select_tick(dialog&, int, turning_character& character, const game_controls& controls, store_prompts prompts)
{
    turn_with_controls(character, controls);
    refresh_store_prompts(prompts);
}

}  // namespace

// Controls are added from back to front: the frame and the stage image come before the character,
// and each box before its icon. The slot is read here for the character and the new marks, so
// later changes to it do not reach the marks by themselves.
void build_char_screen(char_screen& screen, const localization& texts, Ui::Scene& scene, int focus_index,
                       const store_views& views)
{
    save_game_data* slot = current_save_slot();
    const screen_font small = open_screen_font("DedorivIvodor_BTN_Wide_Small.font");
    const screen_font xxs = open_screen_font("DedorivIvodor_BTN_Wide_XXS.font");
    screen.background = views.make_background(scene);
    screen.box = make_dialog(scene, &scene.Layer(0)->Root());
    dialog& box = *screen.box;
    add_disabled_image(box, Ostrel::Image::GetByName("screenFrame.image"), 0.0f, 0.0f);
    add_image(box, Ostrel::Image::GetByName("characterStage.image"), at(-320.0f, 0.0f));
    screen.character = views.make_character(scene, box.Node(), character_at, slot);
    // Both prompts are placed by the confirm prompt's width.
    const Ostrel::Reference<Ostrel::Image> confirm = confirm_prompt_image();
    // With a confirm prompt 50 wide the back prompt sits at -400 and the confirm prompt at 400,
    // mirrored about the centre with their outer edges at 425 if both are equally wide.
    const float half_width = float(confirm->GetWidth() / 2);
    screen.prompts.back = add_disabled_image(box, back_prompt_image(), half_width - prompt_edge, bottom_row_y);
    screen.prompts.confirm = add_disabled_image(box, confirm, prompt_edge - half_width, bottom_row_y);
    add_text(box, lay_out(localize(&texts, "select"), xxs, 750, Ostrel::Format::kAlignCentre, 0), 480.0f, bottom_row_y);
    add_text(box, lay_out(localize(&texts, "char_creation"), small, 1000, Ostrel::Format::kAlignCentre, 0), 0.0f,
             310.0f);
    const Ostrel::Reference<Ostrel::Image> box_image = Ostrel::Image::GetByName("itemBox.image");
    for (int i = 0; i < category_box_count; ++i) {
        const category_box& place = category_boxes[i];
        boost::shared_ptr<button_control> button = add_button(box, box_image, {}, {});
        button->SetId(first_category_box_id + i);
        button->SetPosition(place.x, place.y);
        add_disabled_image(box, Ostrel::Image::GetByName(place.icon), place.x, place.y);
    }
    const Ostrel::Reference<Ostrel::Image> new_mark = Ostrel::Image::GetByName("mark_new.image");
    for (std::size_t category = 0; category < screen.new_marks.size(); ++category) {
        const category_box& place = category_boxes[category];
        screen.new_marks[category] = add_disabled_image(box, new_mark, place.x + new_mark_dx, place.y + new_mark_dy);
        // All six marks exist whether needed or not, and alpha 0 hides the ones without new items.
        screen.new_marks[category]->SetAlpha(category_has_new_items(slot, int(category)) ? 1.0f : 0.0f);
    }
    boost::shared_ptr<button_control> back_button =
        add_button(box, Ostrel::Image::GetByName("navArrow_left.image"), {}, {});
    back_button->SetId(dialog_back_id);
    back_button->SetText(lay_out(localize(&texts, "back_lbl"), xxs, 100, Ostrel::Format::kAlignCentre, 0));
    back_button->SetPosition(-510.0f, bottom_row_y);
    screen.prompts.left_turn =
        add_image(box, Ostrel::Image::GetByName("button_leftTrigger.image"), at(-450.0f, -50.0f));
    screen.prompts.right_turn =
        add_image(box, Ostrel::Image::GetByName("button_rightTrigger.image"), at(-190.0f, -50.0f));
    link_boxes(box);
    // Focus index 0 to 7 selects ids 5 to 12. This follows the creation of the buttons and links
    // it refers to.
    dialog_set_focus(box, focus_index + first_category_box_id);
}

int run_char_screen(game_controls& controls, sound_engine& sound, const localization& texts, Ui::Scene& scene,
                    int focus_index, const store_views& views)
{
    char_screen screen;
    build_char_screen(screen, texts, scene, focus_index, views);
    // bind copies its arguments, so the character and the controls go in by reference: the tick
    // has to turn the character on screen and read the live input. The prompts are copied, which
    // is why build_char_screen must have filled them before this point. The local screen outlives
    // the call and keeps the referenced character alive.
    return dialog_run(*screen.box, controls, sound,
                      boost::bind(&char_select_tick, boost::placeholders::_1, boost::placeholders::_2,
                                  boost::ref(*screen.character), boost::cref(controls), screen.prompts));
}

}  // namespace tal

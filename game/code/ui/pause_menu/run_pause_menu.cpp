// The small modal menu over a paused level: resume, the options page and quit, which asks first.
// Pause and back resume; they are tested after each frame because the menu has no back member.

#include <algorithm>

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// The buttons' ids, two of which are also the results of run_pause_menu: options is dealt with
// inside its loop and is never returned.
constexpr int resume = 0;
constexpr int options = 1;
constexpr int quit = 2;

boost::shared_ptr<dialog> make_pause_menu(Ostrel::Ui::Scene& scene, const localization& texts)
{
    boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    add_image(*box, Ostrel::Image::GetByName("messageBox.image"), Ostrel::Ui::IdentityXfm2())->SetEnabled(false);
    Ostrel::TextLayout title;
    Ostrel::LayoutText(localize(&texts, "paused"), Ostrel::kNoLimit, Ostrel::kNoLimit,
                       Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font"), 0, 400,
                       Ostrel::Format::kAlignCentre, 0, title);
    Ostrel::Ui::Xfm2 title_place = Ostrel::Ui::IdentityXfm2();
    title_place.t = {0.0f, 150.0f};
    add_visible_text(*box, new Ostrel::Ui::VisibleText(&box->Node(), title, title_place));
    add_text_button(*box, localize(&texts, "pause_resume"), resume)->SetPosition(0.0f, 40.0f);
    add_text_button(*box, localize(&texts, "select_options"), options)->SetPosition(0.0f, -60.0f);
    add_text_button(*box, localize(&texts, "pause_quit"), quit)->SetPosition(0.0f, -160.0f);
    // Neighbours in the order up, down, left, right. The column doesn't wrap: up from resume and
    // down from quit stay where they are.
    dialog_link(*box, resume, resume, options, resume, resume);
    dialog_link(*box, options, resume, quit, options, options);
    dialog_link(*box, quit, options, quit, quit, quit);
    return box;
}

// Fits the 1280 x 720 layout into the window by the smaller of the two ratios, so that neither
// direction overflows and nothing is stretched. A 1920 x 1080 window gives 1.5; 1024 x 768 gives
// 0.8, from its width.
void scale_to_window(Ostrel::Ui::Scene& scene)
{
    const Ostrel::Matrix<1, 2, float> size = ui_window_size();
    const float scale = std::min(size.y / 720.0f, size.x / 1280.0f);
    scene.Layer(0)->Root().SetBasis(scale, 0.0f, 0.0f, scale);
}

}  // namespace

int run_pause_menu(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene)
{
    play_sound(&sound, "Pause.wave");
    // No focus yet: the first frame focuses resume with the move sound.
    const boost::shared_ptr<dialog> box = make_pause_menu(scene, texts);
    for (;;) {
        // The result stays negative until a button is chosen.
        while (dialog_result(*box) < 0) {
            // Done anew each frame before the scene updates, so that the menu follows a change of
            // window size.
            scale_to_window(scene);
            scene.Update();
            dialog_update(*box, controls, sound);
            ui_draw_scene(scene);
            ui_advance_frame();
            // Returns before the result is looked at again, so pause or back wins over a button
            // chosen in the same frame.
            if (pause_pressed(&controls) || menu_back(&controls)) {
                play_menu_select(&sound);
                return resume;
            }
        }
        switch (dialog_result(*box)) {
        case quit:
            if (message_box_ask(controls, sound, texts, scene, localize(&texts, "are_you_sure"), 2))
                return quit;
            // With the old result still in place the frame loop would be skipped and the question
            // asked again at once. The focus then moves to resume, so that another confirm press
            // doesn't land on quit.
            dialog_reset(*box);
            dialog_set_focus(*box, resume);
            break;
        case options:
            run_in_game_options(controls, sound, texts, scene, 1);
            dialog_reset(*box);
            break;
        // Takes resume, and would treat an unknown id as resume too.
        default:
            return resume;
        }
    }
}

}  // namespace tal

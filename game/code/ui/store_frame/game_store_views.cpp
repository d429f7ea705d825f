/*
 * Supplies the makers that store screens call for their planet and character. Nothing is built
 * when game_store_views returns; a screen invokes each maker when it needs the object. Both
 * character makers share make_preview and differ only in the preview kind and in the interface
 * they return.
 */
#include "ui/store_frame/game_store_views.h"

#include <boost/make_shared.hpp>

#include "ui/screen_frame/screen_frame.h"
#include "ui/store_frame/preview_character.h"

namespace tal {

namespace {

// Must stay equal to the viewpoint store_views.h promises for the character.
const preview_point camera = {0.0f, 1.0f, 4.5f};

// The shared_ptr<void> hides the type but still destroys the background properly when its last
// holder lets go.
boost::shared_ptr<void> make_planet(Ostrel::Ui::Scene& scene)
{
    return make_menu_background(scene);
}

boost::shared_ptr<store_character> make_preview(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                                                character_place place, save_game_data* slot, preview_kind kind)
{
    return boost::make_shared<preview_character>(
        make_visible_ui_model(scene, &parent, {place.x, place.y, place.z}, camera, slot, kind));
}

// Returned as a turning_character, so the screen can turn it but is not offered the try-on calls.
boost::shared_ptr<turning_character> make_shown_character(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                                                          character_place place, save_game_data* slot)
{
    return make_preview(scene, parent, place, slot, preview_kind::character_screen);
}

boost::shared_ptr<store_character> make_dressed_character(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                                                          character_place place, save_game_data* slot)
{
    return make_preview(scene, parent, place, slot, preview_kind::store);
}

}  // namespace

store_views game_store_views()
{
    return {make_planet, make_shown_character, make_dressed_character};
}

}  // namespace tal

#include "ui/store_frame/game_store_views.h"

#include <boost/make_shared.hpp>

#include "ui/screen_frame/screen_frame.h"
#include "ui/store_frame/wardrobe_character.h"

namespace tal {

namespace {

boost::shared_ptr<void> make_planet(Ostrel::Ui::Scene& scene)
{
    return make_menu_background(scene);
}

boost::shared_ptr<store_character> make_wardrobe_character(Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, character_place,
                                                           save_game_data* slot)
{
    return boost::make_shared<wardrobe_character>(slot);
}

}  // namespace

store_views game_store_views()
{
    return {make_planet, make_wardrobe_character, make_wardrobe_character};
}

}  // namespace tal

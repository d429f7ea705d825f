/*
 * Pairs a borrowed sound engine and name with a new shared scene, and on closing resets that
 * pointer, which destroys the scene only when no other owner is left.
 */
#include "services/front_end/screen_scope.h"

#include <boost/make_shared.hpp>

#include "Gx/Frame/AdvanceFrame.h"
#include "services/sound/sound_engine.h"

namespace tal {

screen_scope open_screen(sound_engine* sound, const char* name)
{
    return {sound, name, boost::make_shared<Ostrel::Ui::Scene>()};
}

void close_screen(screen_scope& scope)
{
    clear_recent_sounds(scope.sound);
    for (int frame = 0; frame < 2; ++frame) {
        scope.scene->Update();
        scope.scene->Draw();
        Ostrel::AdvanceFrame();
    }
    scope.scene.reset();
    Ostrel::AdvanceFrame();
    Ostrel::AdvanceFrame();
}

}  // namespace tal

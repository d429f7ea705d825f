#pragma once
// The UI rig over the demo data set, so that the screens lay out the game's own pictures, fonts
// and texts: the rig's data folder holds links to every file of the set, the volumes the menus
// read from are mounted, and the drawing device records, so that a frame of the screen can be
// captured (drawn_elements.h). The window has the size given; the mouse moves in its top right
// corner, so that the focus brackets, which frame a box from outside, have left.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "Win/DataFile/DataFile.h"
#include "drawn_elements.h"
#include "game/ui/rig/ui_rig.h"
#include "services/save/save_game_initializing.h"
#include "ui/store_frame/store_views.h"

namespace uitest {

class demo_screen_rig {
public:
    demo_screen_rig(int width, int height);

    // Runs the screen until the frame given, whose drawing it returns, and ends it at the next.
    std::vector<drawn_rect> drawn_at(int frame, const boost::function<void()>& screen);
    // As drawn_at, handing the scene drawn at that frame to the look instead.
    void look_at(int frame, const boost::function<void()>& screen,
                 const boost::function<void(Ostrel::Ui::Scene&)>& look);

    ui_rig ui;
    // Handed to the screens that take one; nothing here saves.
    tal::save_game_initializing save{{}, {}, {}};
    // The store's planet and character without models.
    tal::store_views store;
    boost::shared_ptr<tal::game_controls> controls{&ui.controls, [](tal::game_controls*) {}};
    boost::shared_ptr<tal::sound_engine> sound{&ui.sound, [](tal::sound_engine*) {}};

private:
    draw_capture m_capture;
    std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> m_volumes;
};

}  // namespace uitest

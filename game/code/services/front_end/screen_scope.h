#pragma once
// The frame around one screen: a fresh UI scene for it, and the frames that let it fade out after.

#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"

namespace tal {

struct sound_engine;

struct screen_scope {
    sound_engine* sound;
    // The screen's function name; for people reading a trace.
    const char* name;
    boost::shared_ptr<Ostrel::Ui::Scene> scene;
};

screen_scope open_screen(sound_engine* sound, const char* name);
// Forgets the recent sounds, shows the scene two more frames, drops it and runs two empty frames.
void close_screen(screen_scope& scope);

}  // namespace tal

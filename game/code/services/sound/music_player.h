#pragma once
// One music request. Requests stack: the newest one that has a wave is the music that plays, and
// dropping a request hands the music back to the ones below it, from the start of their wave.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "Audio/Wave.h"
#include "services/sound/sound_engine.h"

namespace tal {

struct music_player {
    // A request keeps its engine alive.
    boost::shared_ptr<sound_engine> engine;
    music_player* newer = nullptr;
    music_player* older = nullptr;
    // Empty when the data holds no such wave; the music then passes the request over.
    Ostrel::Reference<Ostrel::Audio::Wave> wave;
    // The engine's music volume when the request was made x the volume asked for.
    float volume = 1.0f;
    // Paused while above 0.
    std::int32_t pause_count = 0;

    music_player() = default;
    music_player(const music_player&) = delete;
    music_player& operator=(const music_player&) = delete;
    // Stops the music, whichever request it plays for, and unlinks the request.
    ~music_player();
};

// Pushes a request for the music `name` (without ".wave").
boost::shared_ptr<music_player> make_music_player(const boost::shared_ptr<sound_engine>& engine,
                                                  const std::string& name, float volume);

void pause_music(music_player* request);
void resume_music(music_player* request);

}  // namespace tal

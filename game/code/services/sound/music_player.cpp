/*
 * Keeps the music requests as a doubly linked list whose ends lie in the sound engine. Making a
 * request links it at the newest end and destroying it unlinks it; starting and pausing are left
 * to the engine's frame function, which reads these fields.
 */
#include "services/sound/music_player.h"

#include <boost/make_shared.hpp>

#include "Audio/Sound.h"
#include "Win/File/File.h"

namespace tal {

// The engine member is released only after this body, so the engine is still alive while the list
// is mended.
music_player::~music_player()
{
    Ostrel::Audio::StopSound(engine->music_voice);
    (newer ? newer->older : engine->newest_music) = older;
    (older ? older->newer : engine->oldest_music) = newer;
}

boost::shared_ptr<music_player> make_music_player(const boost::shared_ptr<sound_engine>& engine,
                                                  const std::string& name, float volume)
{
    auto request = boost::make_shared<music_player>();
    request->engine = engine;
    // The old head must be read and linked back before newest_music is overwritten; in an empty
    // list the request becomes the oldest as well.
    request->older = engine->newest_music;
    (engine->newest_music ? engine->newest_music->newer : engine->oldest_music) = request.get();
    engine->newest_music = request.get();
    try {
        request->wave = Ostrel::Audio::Wave::CreateByName((name + ".wave").c_str());
    } catch (const Ostrel::File::xBase&) {
    }
    // Fixed here: an engine music volume of 0.7 and a volume of 0.5 give 0.35.
    request->volume = engine->music_volume * volume;
    return request;
}

// Pauses are counted, so two pauses need two resumes; the voice itself changes at the next frame
// start.
void pause_music(music_player* request)
{
    ++request->pause_count;
}

void resume_music(music_player* request)
{
    --request->pause_count;
}

}  // namespace tal

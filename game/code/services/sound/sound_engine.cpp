/*
 * Starts sound effects at once when asked, but applies music pushes, pauses and volume changes at
 * the next frame start, when run_music compares the wanted music with what it last started.
 * play_sound loads a wave by name and goes through play_effect, which drops repeats within a
 * frame; play_wave goes straight to the audio layer. The frame counter that run_music raises is
 * also what tells repeats apart, so effects depend on that function being run each frame.
 */
#include "services/sound/sound_engine.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "Win/File/File.h"
#include "Win/Hash/Random.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "services/sound/music_player.h"

namespace tal {

namespace {

// run_music takes no argument and reaches the engine through this pointer, which does not own it.
sound_engine* the_engine = nullptr;

constexpr std::int32_t music_priority = 31;
constexpr std::int32_t sound_priority = 1;

struct music_target {
    music_player* request = nullptr;
    float volume = 1.0f;
    bool paused = false;
};

// A paused request still counts as the newest, so pausing it gives silence rather than the music
// below it. With no usable request the result has a null request.
music_target newest_with_wave(const sound_engine& engine)
{
    for (music_player* request = engine.newest_music; request != nullptr; request = request->older)
        if (request->wave)
            return {request, request->volume, request->pause_count > 0};
    return {};
}

void run_music()
{
    sound_engine& engine = *the_engine;
    ++engine.frame;
    const music_target target = newest_with_wave(engine);
    // A named empty reference, so that `wave` can bind to something that lives to the end of the
    // function when no request qualifies.
    const Ostrel::Reference<Ostrel::Audio::Wave> no_wave;
    const Ostrel::Reference<Ostrel::Audio::Wave>& wave = target.request ? target.request->wave : no_wave;
    // Only a change of wave restarts the music. An empty wave also counts as a change, which stops
    // the voice and starts nothing.
    if (!(wave == engine.music_wave)) {
        Ostrel::Audio::StopSound(engine.music_voice);
        engine.music_voice = 0;
        engine.music_wave = wave;
        // Recorded along with the new voice, so the pause check further down does not pause it a
        // second time in this frame.
        engine.music_paused = target.paused;
        if (wave) {
            Ostrel::Audio::PlayParams parameters;
            parameters.priority = music_priority;
            parameters.volume = target.volume;
            parameters.loopCount = -1;
            engine.music_voice = Ostrel::Audio::PlayWave(wave, parameters);
            if (target.paused)
                Ostrel::Audio::PauseSound(engine.music_voice);
        }
    }
    // Acts only when the state flips, so the voice gets one pause or resume call per change and
    // not one every frame.
    if (engine.music_voice != 0 && target.paused != engine.music_paused) {
        engine.music_paused = target.paused;
        if (target.paused)
            Ostrel::Audio::PauseSound(engine.music_voice);
        else
            Ostrel::Audio::ResumeSound(engine.music_voice);
    }
    // Without a voice the flag stays set, and the change waits until music plays.
    if (engine.music_volume_changed && engine.music_voice != 0) {
        engine.music_volume_changed = false;
        Ostrel::Audio::SetSoundVolume(engine.music_voice, engine.music_volume);
    }
}

// The pitch varies by up to pitch_range either way.
Ostrel::SoundHandle play_effect(sound_engine& engine, const Ostrel::Reference<Ostrel::Audio::Wave>& wave,
                                float pitch_range)
{
    // The wave must not be empty here; play_sound returns before this point when loading fails.
    const recent_sound record{re::name(wave->Name()), engine.frame};
    for (const recent_sound& recent : engine.recent)
        if (recent.name == record.name && recent.frame == record.frame)
            return 0;
    // A ring of eight: the index runs 0 to 7 and back to 0. A ninth different wave in one frame
    // overwrites the first one's record, after which the first could start again in that frame.
    engine.recent[engine.oldest_recent] = record;
    engine.oldest_recent = (engine.oldest_recent + 1) % engine.recent.size();

    Ostrel::Audio::PlayParams parameters;
    parameters.priority = sound_priority;
    // The setting is squared: 0.5 plays at 0.25, and 1.0 stays 1.0.
    parameters.volume = engine.sound_volume * engine.sound_volume;
    parameters.pitch = 1.0f + Ostrel::RandomSigned(pitch_range);
    parameters.loopCount = 1;
    return Ostrel::Audio::PlayWave(wave, parameters);
}

}  // namespace

// Each request from make_music_player shares ownership of its engine, so none of them is still
// linked when this runs.
sound_engine::~sound_engine()
{
    // A thread whose engine record is gone has dropped its frame functions already.
    if (Ostrel::ThreadContextRecord::Find() != nullptr)
        Ostrel::RemoveBeginFrameFunction(run_music);
    // An engine that make_sound_engine did not make is not the registered one and must leave the
    // pointer alone.
    if (the_engine == this)
        the_engine = nullptr;
}

boost::shared_ptr<sound_engine> make_sound_engine()
{
    if (the_engine != nullptr)
        throw std::logic_error("make_sound_engine: the sound engine exists already");
    auto engine = boost::make_shared<sound_engine>();
    Ostrel::AddBeginFrameFunction(run_music);
    // run_music dereferences the pointer unchecked, so it has to be set before the next frame
    // begins.
    the_engine = engine.get();
    return engine;
}

// Affects sounds started or adjusted from now on; a voice already playing keeps its volume.
void set_sound_volume(sound_engine* engine, float value)
{
    engine->sound_volume = value;
}

// A setting of 0.5 gives 0.35. The flag makes run_music pass the new value to the playing voice;
// requests made later take it into their own volume.
void set_music_volume(sound_engine* engine, float value)
{
    engine->music_volume = 0.7f * value;
    engine->music_volume_changed = true;
}

Ostrel::SoundHandle play_sound(sound_engine* engine, const char* wave_name)
{
    // Entities made without sound (in tools and tests) play nothing.
    if (!engine)
        return 0;
    // Comes before loading and the repeat check, so the recorder hears every call, including
    // repeats and names the data does not hold.
    if (engine->play_recorder) {
        engine->play_recorder(wave_name);
        return 0;
    }
    Ostrel::Reference<Ostrel::Audio::Wave> wave;
    try {
        wave = Ostrel::Audio::Wave::CreateByName(wave_name);
    } catch (const Ostrel::File::xBase&) {
        return 0;
    }
    return play_effect(*engine, wave, 0.0f);
}

// Scales by the setting once, not squared as in play_effect: 0.8 asked at a setting of 0.5 plays
// at 0.4. The engine must not be null here, unlike in play_sound.
Ostrel::SoundHandle play_wave(sound_engine* engine, const Ostrel::Reference<Ostrel::Audio::Wave>& wave,
                              const Ostrel::Audio::PlayParams& parameters)
{
    Ostrel::Audio::PlayParams scaled = parameters;
    scaled.volume *= engine->sound_volume;
    return Ostrel::Audio::PlayWave(wave, scaled);
}

// The value replaces the handle's volume and is scaled as in play_wave, so callers pass the
// unscaled volume each time.
void set_sound_handle_volume(sound_engine* engine, Ostrel::SoundHandle handle, float value)
{
    Ostrel::Audio::SetSoundVolume(handle, value * engine->sound_volume);
}

void stop_sound(sound_engine*, Ostrel::SoundHandle handle)
{
    Ostrel::Audio::StopSound(handle);
}

// The menu sounds go through play_sound, so a null engine is allowed and a repeat within the frame
// is dropped.
void play_menu_move(sound_engine* engine)
{
    play_sound(engine, "MenuMove.wave");
}

void play_menu_select(sound_engine* engine)
{
    play_sound(engine, "MenuSelect.wave");
}

void play_menu_refuse(sound_engine* engine)
{
    play_sound(engine, "SFX_Negative_UI.wave");
}

void clear_recent_sounds(sound_engine* engine)
{
    // Blank records carry frame -1, which never matches a counter that starts at 0 and rises. The
    // ring index can stay where it is, since all slots are now alike.
    engine->recent.fill(recent_sound{});
}

}  // namespace tal

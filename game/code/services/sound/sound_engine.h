#pragma once
// The game's layer over the engine's audio: the two volume settings, sound effects by wave name
// (the same wave starts at most once a frame), the menu sounds, and the music. Parts of the game
// push music requests (music_player.h); the newest request that has a wave plays. A function run
// at the start of every frame applies music changes, so there is one sound engine per process.

#include <array>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Audio/Sound.h"
#include "Audio/Wave.h"
#include "services/re/name.h"

namespace tal {

struct music_player;

struct recent_sound {
    re::name name;
    std::int32_t frame = -1;
};

struct sound_engine {
    // Raised at the start of every frame.
    std::int32_t frame = 0;
    float sound_volume = 1.0f;
    // 0.7 x the music setting.
    float music_volume = 0.7f;
    bool music_volume_changed = true;
    // Sounds started lately, oldest at `oldest_recent`.
    std::array<recent_sound, 8> recent;
    std::size_t oldest_recent = 0;
    // Music requests, newest at the head.
    music_player* newest_music = nullptr;
    music_player* oldest_music = nullptr;
    Ostrel::Reference<Ostrel::Audio::Wave> music_wave;
    Ostrel::SoundHandle music_voice = 0;
    bool music_paused = false;
    // When set, play_sound hands it each wave name in place of playing it: how a test hears the
    // sound effects.
    boost::function<void(const char* wave_name)> play_recorder;

    sound_engine() = default;
    sound_engine(const sound_engine&) = delete;
    sound_engine& operator=(const sound_engine&) = delete;
    // Takes its music function off the frame.
    ~sound_engine();
};

// The process's sound engine, its music function run at the start of every frame of the calling
// thread. A second one while the first lives throws std::logic_error.
boost::shared_ptr<sound_engine> make_sound_engine();

void set_sound_volume(sound_engine* engine, float value);
void set_music_volume(sound_engine* engine, float value);

// Plays the wave once as a sound effect; 0 when it was refused (started already this frame), when
// the data holds no such wave, or when no voice was free.
Ostrel::SoundHandle play_sound(sound_engine* engine, const char* wave_name);
// The caller's parameters with the volume scaled by the sound-effect volume; never refused.
Ostrel::SoundHandle play_wave(sound_engine* engine, const Ostrel::Reference<Ostrel::Audio::Wave>& wave,
                              const Ostrel::Audio::PlayParams& parameters);
void set_sound_handle_volume(sound_engine* engine, Ostrel::SoundHandle handle, float value);
void stop_sound(sound_engine* engine, Ostrel::SoundHandle handle);

void play_menu_move(sound_engine* engine);
void play_menu_select(sound_engine* engine);
void play_menu_refuse(sound_engine* engine);

// Forgets which sounds started lately, so that any may start again this frame.
void clear_recent_sounds(sound_engine* engine);

}  // namespace tal

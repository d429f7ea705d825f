/*
 * Keeps one looping voice matched to what the listener should hear. The process calls update each
 * frame; it asks heard_volume for the present volume and then starts, adjusts or stops the voice.
 * The playing flag says whether voice holds a sound to be stopped, so the two must change
 * together. Fixed and following sources share this path and differ only in where the position
 * comes from.
 */
#include "entities/sound_source/sound_source.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cctype>
#include <string_view>

#include "Win/File/File.h"
#include "services/sound/sound_engine.h"

namespace tal {

namespace {

// A file error gives an empty reference, which update checks before playing, so a source without
// its wave runs on silently. Other exceptions pass through to the creator.
Ostrel::Reference<Ostrel::Audio::Wave> load_wave(const std::string& sound_name)
{
    try {
        return Ostrel::Audio::Wave::CreateByName(looping_wave_file_name(sound_name).c_str());
    } catch (const Ostrel::File::xBase&) {
        return {};
    }
}

}  // namespace

std::string looping_wave_file_name(const std::string& sound_name)
{
    constexpr std::string_view extension = ".wave";
    // The size test comes first, since a shorter name would put the start of the comparison before
    // the string. Case is ignored: "hum" becomes "hum.wave", while "hum.WAVE" stays as it is. The
    // casts matter because tolower is undefined for negative char values.
    const bool has_extension =
        sound_name.size() >= extension.size() &&
        std::equal(extension.begin(), extension.end(), sound_name.end() - extension.size(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    return has_extension ? sound_name : sound_name + std::string(extension);
}

float falloff_volume(float distance, float near_distance, float far_distance, float volume)
{
    if (distance < near_distance)
        return volume;
    // With near 2, far 10 and volume 0.8, a distance of 6 gives (10 - 6) * 0.8 / 8 = 0.4. This
    // line is reached only when near <= distance < far, so the divisor is positive even if a
    // caller passes equal distances.
    if (distance < far_distance)
        return (far_distance - distance) * volume / (far_distance - near_distance);
    return 0.0f;
}

// The following flag is kept because an expired weak pointer looks the same as one never set; it
// lets update tell a lost entity from a fixed source. The process is declared last, so it joins
// the space after the other members are ready.
sound_source::sound_source(const boost::shared_ptr<sound_engine>& engine,
                           const Ostrel::Reference<Ostrel::ProcessSpace>& space, int priority, float near_distance,
                           float far_distance, float volume, const std::string& sound_name,
                           const boost::weak_ptr<const point>& listener, const Ostrel::Matrix<1, 3, float>& position,
                           const boost::weak_ptr<const point>& followed)
    : engine(engine),
      wave(load_wave(sound_name)),
      priority(priority),
      position(position),
      followed(followed),
      following(!followed.expired()),
      near_distance(near_distance),
      far_distance(far_distance),
      volume(volume),
      listener(listener),
      process(space, {this, &sound_source::run})
{
}

sound_source::~sound_source()
{
    // The voice loops, so it would not end by itself when the source goes.
    if (playing)
        stop_sound(engine.get(), voice);
}

float sound_source::heard_volume() const
{
    const boost::shared_ptr<const point> hearer = listener.lock();
    // A pending pause or a vanished listener gives exactly 0, which update takes as the order to
    // stop.
    if (pause_count != 0 || !hearer)
        return 0.0f;
    Ostrel::Matrix<1, 3, float> at = position;
    if (following) {
        const boost::shared_ptr<const point> entity = followed.lock();
        if (!entity)
            return 0.0f;
        at = entity->position();
    }
    return falloff_volume(Ostrel::Length(hearer->position() - at), near_distance, far_distance, volume);
}

void sound_source::update()
{
    if (following && followed.expired()) {
        // Leaving the space first ensures no further frame arrives for a source without its
        // entity. Nothing touches a member after die, since leaving the owner can drop the last
        // reference to the source.
        process.SetSpace(nullptr);
        if (playing) {
            stop_sound(engine.get(), voice);
            playing = false;
        }
        if (keeper)
            die();
        return;
    }
    const float v = heard_volume();
    // Comparing with 0 exactly is sound because silence is returned as a literal 0. A source that
    // falls silent is stopped, not muted, so becoming audible again takes a new play_wave call and
    // a new handle.
    if (v != 0.0f && playing) {
        set_sound_handle_volume(engine.get(), voice, v);
    } else if (v != 0.0f && wave) {
        Ostrel::Audio::PlayParams parameters;
        parameters.priority = priority;
        parameters.volume = v;
        parameters.pitch = 1.0f;
        parameters.loopCount = -1;
        voice = play_wave(engine.get(), wave, parameters);
        playing = true;
    } else if (v == 0.0f && playing) {
        stop_sound(engine.get(), voice);
        playing = false;
    }
}

boost::shared_ptr<sound_source>
make_sound_source(const boost::shared_ptr<sound_engine>& engine, const Ostrel::Reference<Ostrel::ProcessSpace>& space,
                  int priority, float near_distance, float far_distance, float volume, const std::string& sound_name,
                  const boost::weak_ptr<const point>& listener, const Ostrel::Matrix<1, 3, float>& position)
{
    return boost::make_shared<sound_source>(engine, space, priority, near_distance, far_distance, volume, sound_name,
                                            listener, position, boost::weak_ptr<const point>());
}

boost::shared_ptr<sound_source> make_attached_sound_source(const boost::shared_ptr<sound_engine>& engine,
                                                           const Ostrel::Reference<Ostrel::ProcessSpace>& space,
                                                           int priority, float near_distance, float far_distance,
                                                           float volume, const std::string& sound_name,
                                                           const boost::weak_ptr<const point>& listener,
                                                           const boost::weak_ptr<const point>& followed)
{
    // The zero position is only a filler: while following, heard_volume replaces it with the
    // entity's own.
    return boost::make_shared<sound_source>(engine, space, priority, near_distance, far_distance, volume, sound_name,
                                            listener, Ostrel::Matrix<1, 3, float>{0.0f, 0.0f, 0.0f}, followed);
}

}  // namespace tal

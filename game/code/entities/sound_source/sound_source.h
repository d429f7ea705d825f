#pragma once
// A looping sound at a fixed place or following an entity, its volume falling off with the
// listener's distance: full up to the near distance, silent from the far one. It plays only while
// heard and while no pause is pending (pauses count), and a following source leaves its owner
// once its entity has gone. It steps in the given process space from creation; the creator hands
// it to its owner.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Audio/Sound.h"
#include "Audio/Wave.h"
#include "Gfx/Process/Process.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"

namespace tal {

struct sound_engine;

// The volume heard at the distance.
float falloff_volume(float distance, float near_distance, float far_distance, float volume);

struct sound_source : mortal {
    sound_source(const boost::shared_ptr<sound_engine>& engine, const Ostrel::Reference<Ostrel::ProcessSpace>& space,
                 int priority, float near_distance, float far_distance, float volume, const std::string& sound_name,
                 const boost::weak_ptr<const point>& listener, const Ostrel::Matrix<1, 3, float>& position,
                 const boost::weak_ptr<const point>& followed);
    ~sound_source();
    sound_source(const sound_source&) = delete;
    sound_source& operator=(const sound_source&) = delete;

    void pause() { ++pause_count; }
    // A resume without a pause of its own is ignored: it must not leave the source muted through
    // the next pause and resume.
    void resume()
    {
        if (pause_count > 0)
            --pause_count;
    }
    // One frame.
    void update();
    // The volume the source should play at now.
    float heard_volume() const;

    boost::shared_ptr<sound_engine> engine;
    Ostrel::Reference<Ostrel::Audio::Wave> wave;
    int priority;
    Ostrel::Matrix<1, 3, float> position;
    boost::weak_ptr<const point> followed;
    bool following;
    float near_distance;
    float far_distance;
    float volume;
    Ostrel::SoundHandle voice = 0;
    bool playing = false;
    int pause_count = 0;
    boost::weak_ptr<const point> listener;
    Ostrel::Process process;

private:
    static void run(void* self) { static_cast<sound_source*>(self)->update(); }
};

// The wave file of a source's sound name: the name with ".wave" appended unless it already ends so.
std::string looping_wave_file_name(const std::string& sound_name);

// Loads the sound name's wave file; without such a wave the source stays silent, as a sound effect
// would.
boost::shared_ptr<sound_source>
make_sound_source(const boost::shared_ptr<sound_engine>& engine, const Ostrel::Reference<Ostrel::ProcessSpace>& space,
                  int priority, float near_distance, float far_distance, float volume, const std::string& sound_name,
                  const boost::weak_ptr<const point>& listener, const Ostrel::Matrix<1, 3, float>& position);
boost::shared_ptr<sound_source> make_attached_sound_source(const boost::shared_ptr<sound_engine>& engine,
                                                           const Ostrel::Reference<Ostrel::ProcessSpace>& space,
                                                           int priority, float near_distance, float far_distance,
                                                           float volume, const std::string& sound_name,
                                                           const boost::weak_ptr<const point>& listener,
                                                           const boost::weak_ptr<const point>& followed);

}  // namespace tal

/*
 * Drives the sound engine frame by frame on a manual output device and reads the resulting voices
 * back. Effects start within the call, and a returned handle of 0 means that nothing was started.
 * Music goes through player objects: a living player is a request, AdvanceFrame lets the engine
 * choose the wave to play from the requests, and the engine's music handle then names the voice.
 * So the music tests make or change a request, advance a frame and read the voice afresh.
 */
#include "services/sound/sound_engine.h"

#include <boost/weak_ptr.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Audio/GlobalData.h"
#include "Audio/Voice.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Win/DataFile/Manager.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "engine/Audio/Support/audio_test_base.h"
#include "services/sound/music_player.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

// A copy of a voice's fields, so that tests compare values without holding the audio lock.
struct voice_state {
    bool alive;
    float volume;
    float pitch;
    std::int32_t priority;
    bool paused;
};

// The sound engine over the engine's audio with a manual output device, and the waves it plays as
// loose files of a data folder of its own.
class SoundEngine : public audiotest::AudioTest {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        m_data = fs::temp_directory_path() / ("sound_engine_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "MenuMove", "MenuSelect",
                                 "SFX_Negative_UI", "TitleMusic", "LevelMusic"})
            write_wave(std::string(name) + ".wave");
        engine = tal::make_sound_engine();
    }

    void TearDown() override
    {
        // The engine goes first, so that what it holds is released before the audio is torn down
        // and before the check for open files.
        engine.reset();
        AudioTest::TearDown();
        EXPECT_FALSE(Ostrel::DataFile::Manager::TryGet()) << "a wave file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void write_wave(const std::string& name)
    {
        wavekit::WaveWriter writer(1, 48000);
        writer.AddAdpcm(Level(4096, 1, 1000));
        const std::vector<std::uint8_t> bytes = writer.Build();
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Gives a zeroed state when the audio is gone or the handle no longer names a voice. Such a
    // state also reads as volume 0 and not paused, so check alive where that matters.
    static voice_state voice(Ostrel::SoundHandle handle)
    {
        auto global = Ostrel::Audio::GlobalData::TryGet();
        if (!global)
            return {};
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        const Ostrel::Audio::Voice* v = VoiceOf(handle);
        if (v == nullptr)
            return {};
        return {true, v->volume, v->pitch, v->priority, v->pauseCount > 0};
    }

    Ostrel::SoundHandle music() const { return engine->music_voice; }

    Ostrel::ThreadContextRecordRef m_record;
    fs::path m_data;
    boost::shared_ptr<tal::sound_engine> engine;
};

// The second start of a name within one frame is refused with 0. A new frame lifts the refusal,
// and so does clearing the list within the same frame.
TEST_F(SoundEngine, SameWaveStartsOncePerFrame)
{
    EXPECT_NE(tal::play_sound(engine.get(), "a.wave"), 0u);
    EXPECT_EQ(tal::play_sound(engine.get(), "a.wave"), 0u);
    EXPECT_EQ(tal::play_sound(engine.get(), "A.WAVE"), 0u) << "names compare without regard to case";
    EXPECT_NE(tal::play_sound(engine.get(), "b.wave"), 0u);
    Ostrel::AdvanceFrame();
    EXPECT_NE(tal::play_sound(engine.get(), "a.wave"), 0u);
    tal::clear_recent_sounds(engine.get());
    EXPECT_NE(tal::play_sound(engine.get(), "a.wave"), 0u) << "cleared";
}

// With seven others, "a" is the oldest of eight remembered names and is still refused. An eighth
// other makes nine starts, which pushes "a" out, so it plays again in the same frame.
TEST_F(SoundEngine, RingRemembersTheLastEightSounds)
{
    struct ring_case {
        const char* others;
        bool plays_again;
    };
    for (const ring_case& c : {ring_case{"bcdefgh", false}, ring_case{"bcdefghi", true}}) {
        SCOPED_TRACE(c.others);
        // A new frame keeps the names started by the previous row from being refused in this one.
        Ostrel::AdvanceFrame();
        ASSERT_NE(tal::play_sound(engine.get(), "a.wave"), 0u);
        for (const char* other = c.others; *other != '\0'; ++other)
            ASSERT_NE(tal::play_sound(engine.get(), (std::string(1, *other) + ".wave").c_str()), 0u);
        EXPECT_EQ(tal::play_sound(engine.get(), "a.wave") != 0, c.plays_again);
    }
}

// play_sound applies the setting twice: 0.5 * 0.5 = 0.25. play_wave applies it once to the volume
// asked for, 1.0 * 0.5 = 0.5, and so does a later change of the handle's volume, 0.8 * 0.5 = 0.4.
TEST_F(SoundEngine, EffectsPlayAtTheSquaredEffectVolume)
{
    tal::set_sound_volume(engine.get(), 0.5f);
    const voice_state effect = voice(tal::play_sound(engine.get(), "a.wave"));
    EXPECT_FLOAT_EQ(effect.volume, 0.25f);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.priority, 1);

    Ostrel::Audio::PlayParams loud;
    loud.volume = 1.0f;
    const Ostrel::SoundHandle looping = tal::play_wave(engine.get(), Ostrel::Audio::Wave::CreateByName("b.wave"), loud);
    EXPECT_FLOAT_EQ(voice(looping).volume, 0.5f);
    EXPECT_NE(tal::play_wave(engine.get(), Ostrel::Audio::Wave::CreateByName("b.wave"), loud), 0u) << "never refused";
    tal::set_sound_handle_volume(engine.get(), looping, 0.8f);
    EXPECT_FLOAT_EQ(voice(looping).volume, 0.4f);
    tal::stop_sound(engine.get(), looping);
    EXPECT_FALSE(voice(looping).alive);
}

TEST_F(SoundEngine, MissingWavePlaysNothing)
{
    EXPECT_EQ(tal::play_sound(engine.get(), "nowhere.wave"), 0u);
    // A player is made even when its wave cannot be found; its wave is then null.
    EXPECT_FALSE(tal::make_music_player(engine, "NoSuchMusic", 1.0f)->wave);
    EXPECT_FALSE(tal::make_music_player(engine, std::string(300, 'x'), 1.0f)->wave) << "a long name is no fault";
}

// The menu calls are checked through the repeat rule: a 0 for the same name in the same frame
// shows that its wave was started. A missing wave gives 0 too, so SetUp has to write these three.
TEST_F(SoundEngine, MenuSoundsPlayTheirWaves)
{
    tal::play_menu_move(engine.get());
    tal::play_menu_select(engine.get());
    tal::play_menu_refuse(engine.get());
    for (const char* name : {"MenuMove.wave", "MenuSelect.wave", "SFX_Negative_UI.wave"})
        EXPECT_EQ(tal::play_sound(engine.get(), name), 0u) << name << " started this frame already";
}

TEST_F(SoundEngine, OneEngineAtATime)
{
    EXPECT_THROW(tal::make_sound_engine(), std::logic_error);
}

// A request at 1.0 plays at 0.7, and a music setting of 0.5 halves that to 0.35. The changed
// setting is read from the voice after the next frame.
TEST_F(SoundEngine, MusicPlaysAtTheMusicVolumeAndFollowsItsSetting)
{
    auto title = tal::make_music_player(engine, "TitleMusic", 1.0f);
    EXPECT_EQ(music(), 0u) << "music starts at the next frame";
    Ostrel::AdvanceFrame();
    const voice_state playing = voice(music());
    ASSERT_TRUE(playing.alive);
    EXPECT_FLOAT_EQ(playing.volume, 0.7f);
    EXPECT_EQ(playing.priority, 31);
    tal::set_music_volume(engine.get(), 0.5f);
    Ostrel::AdvanceFrame();
    EXPECT_FLOAT_EQ(voice(music()).volume, 0.35f);
}

// The newest request decides the music. When it is dropped the older one takes over, but as a new
// voice, since the first was stopped when the level music began.
TEST_F(SoundEngine, MusicRequestsStack)
{
    auto title = tal::make_music_player(engine, "TitleMusic", 1.0f);
    Ostrel::AdvanceFrame();
    const Ostrel::SoundHandle title_voice = music();
    {
        auto level = tal::make_music_player(engine, "LevelMusic", 1.0f);
        Ostrel::AdvanceFrame();
        EXPECT_FALSE(voice(title_voice).alive);
        EXPECT_EQ(engine->music_wave, level->wave);
        EXPECT_TRUE(voice(music()).alive);
    }
    // The list of requests is already mended here, before a frame has passed; the music itself
    // changes at the next AdvanceFrame.
    EXPECT_EQ(engine->newest_music, title.get());
    EXPECT_EQ(engine->oldest_music, title.get());
    Ostrel::AdvanceFrame();
    EXPECT_EQ(engine->music_wave, title->wave);
    EXPECT_TRUE(voice(music()).alive) << "the title music starts again";
    EXPECT_NE(music(), title_voice) << "from its start";
}

// Both names lead to the same wave, so the newest request asks for what is already playing and the
// voice goes on without a restart.
TEST_F(SoundEngine, SameCueTwiceKeepsItsVoice)
{
    auto first = tal::make_music_player(engine, "TitleMusic", 1.0f);
    Ostrel::AdvanceFrame();
    const Ostrel::SoundHandle playing = music();
    auto second = tal::make_music_player(engine, "titlemusic", 1.0f);
    Ostrel::AdvanceFrame();
    EXPECT_EQ(music(), playing);
    EXPECT_TRUE(voice(playing).alive);
}

TEST_F(SoundEngine, RequestWithoutWaveIsPassedOverAndItsDropStopsTheMusic)
{
    auto title = tal::make_music_player(engine, "TitleMusic", 1.0f);
    Ostrel::AdvanceFrame();
    auto missing = tal::make_music_player(engine, "NoSuchMusic", 1.0f);
    EXPECT_FALSE(missing->wave);
    Ostrel::AdvanceFrame();
    const Ostrel::SoundHandle playing = music();
    EXPECT_TRUE(voice(playing).alive);
    // Dropping the newest request stops the voice at once, without a frame in between, even though
    // the playing wave belonged to the older request.
    missing.reset();
    EXPECT_FALSE(voice(playing).alive);
    Ostrel::AdvanceFrame();
    EXPECT_FALSE(voice(music()).alive) << "the newest wave did not change, so nothing starts it again";
}

// Pauses are counted: two pauses need two resumes. After the first resume the count is 1 and the
// music stays paused. The voice follows at the next frame.
TEST_F(SoundEngine, PausedRequestPausesItsMusic)
{
    auto title = tal::make_music_player(engine, "TitleMusic", 1.0f);
    Ostrel::AdvanceFrame();
    tal::pause_music(title.get());
    tal::pause_music(title.get());
    Ostrel::AdvanceFrame();
    EXPECT_TRUE(voice(music()).paused);
    tal::resume_music(title.get());
    Ostrel::AdvanceFrame();
    EXPECT_TRUE(voice(music()).paused) << "paused while the count is above 0";
    tal::resume_music(title.get());
    Ostrel::AdvanceFrame();
    EXPECT_FALSE(voice(music()).paused);
}

// The player shares ownership of the engine, so resetting the fixture's pointer leaves the engine
// alive until the player goes. The volume kept in the player is already scaled, 0.5 * 0.7 = 0.35.
TEST_F(SoundEngine, RequestKeepsTheEngineAlive)
{
    auto title = tal::make_music_player(engine, "TitleMusic", 0.5f);
    EXPECT_FLOAT_EQ(title->volume, 0.35f);
    boost::weak_ptr<tal::sound_engine> watch = engine;
    engine.reset();
    EXPECT_FALSE(watch.expired());
    title.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace

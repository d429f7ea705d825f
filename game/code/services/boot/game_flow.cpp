/*
 * Alternates between the front end and the campaign for as long as the process runs. The front end
 * yields a world and slot, the campaign walk plays on from there, and how the walk ended decides
 * whether the next front end opens with the credits. The walk calls back into one player object,
 * which makes the volumes for a cinematic or level and releases them afterwards.
 */
#include "services/boot/game_flow.h"

#include "Audio/Sound.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "services/campaign/campaign_table.h"
#include "services/campaign/campaign_walk.h"
#include "services/front_end/front_end.h"
#include "services/front_end/screen_scope.h"
#include "services/level_data/save_game_level_data.h"
#include "services/save/save_game_initializing.h"
#include "services/save/save_slots.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/loading_screen.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// No cursor over cinematics and levels.
void hide_cursor()
{
    Ostrel::Gx::GetMainWindow()->SetMouseCallback({});
}

class campaign_player {
public:
    campaign_player(boost::shared_ptr<debug_options>& debug, boost::shared_ptr<game_controls>& controls,
                    boost::shared_ptr<sound_engine>& sound, boost::shared_ptr<localization>& texts,
                    save_game_initializing* save, const level_runner& run_level)
        : m_debug(debug),
          m_controls(controls),
          m_sound(sound),
          m_texts(texts),
          m_save(save),
          m_run_level(run_level)
    {
    }

    // Three of the callbacks capture this, so the player must stay in place and outlive the
    // returned actions.
    campaign_actions actions()
    {
        return {[this](const char* name) { play_cinematic(name); },
                [this](const std::string& volume, const char* scene) { return play_level(volume, scene); },
                [](const char* scene) { unlock_slot_level(current_save_slot(), scene); },
                [this] { commit_save(m_save); }};
    }

private:
    void play_cinematic(const char* name)
    {
        hide_cursor();
        boost::shared_ptr<data_volume> own = make_data_volume(cinematic_volume_name(name));
        boost::shared_ptr<data_volume> shared = make_data_volume("cin.vol");
        screen_scope scope = open_screen(m_sound.get(), "RunCinematicDialog");
        run_cinematic_dialog(*scope.scene, name, m_controls, m_sound);
        // The screen closes while its volumes are still held; they then go in reverse order of
        // their making.
        close_screen(scope);
        shared.reset();
        own.reset();
    }

    int play_level(const std::string& volume_name, const char* scene)
    {
        hide_cursor();
        boost::shared_ptr<data_volume> volume = make_data_volume(volume_name);
        // A level left through a level transition hands its unfinished record on to the next.
        if (!m_level)
            m_level = make_save_game_level_data(current_save_slot()->shared_from_this(), scene);
        const int result = m_run_level(&m_debug, &m_controls, &m_sound, &m_texts, m_level, scene);
        // A committed record is finished with, so the next level makes a fresh one.
        if (save_game_level_data::committed(m_level.get()))
            m_level.reset();
        // Reached after a quit as well as a finished level, with the level's volume still held
        // until the sounds have been stopped.
        Ostrel::Transition::Open();
        Ostrel::Audio::StopAllSounds();
        volume.reset();
        return result;
    }

    // References to the caller's own pointers, because the level runner is handed their addresses;
    // those variables must outlive the player.
    boost::shared_ptr<debug_options>& m_debug;
    boost::shared_ptr<game_controls>& m_controls;
    boost::shared_ptr<sound_engine>& m_sound;
    boost::shared_ptr<localization>& m_texts;
    save_game_initializing* m_save;
    const level_runner& m_run_level;
    boost::shared_ptr<save_game_level_data> m_level;
};

}  // namespace

void run_game_flow(boost::shared_ptr<debug_options>& debug, boost::shared_ptr<game_controls>& controls,
                   boost::shared_ptr<sound_engine>& sound, boost::shared_ptr<localization>& texts,
                   save_game_initializing* save, const level_runner& run_level)
{
    wait_with_loading_animation(nullptr);
    campaign_player player(debug, controls, sound, texts, save, run_level);
    const campaign_actions actions = player.actions();
    bool end_of_game = false;
    for (;;) {
        const std::pair<int, int> chosen = run_front_end(controls, sound, texts, save, end_of_game);
        // Reaching a game-end row brings the credits next time; a quit, or a slot the table lacks,
        // goes back without them.
        end_of_game = walk_campaign(chosen.first, chosen.second, actions) == campaign_story_over;
    }
}

}  // namespace tal

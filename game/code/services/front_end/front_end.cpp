/*
 * Runs the menus until a world and slot are chosen, with the credits first when the story has just
 * ended. The machine decides which screen comes next, and the host object here carries that out:
 * it opens a scene, runs the screen's function on it, closes it when told, and acts on the save
 * slots. The music player is shared between the host and run_front_end, so either can end it.
 */
#include "services/front_end/front_end.h"

#include <cstdlib>

#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "services/campaign/campaign_table.h"
#include "services/cursor/mouse_cursor.h"
#include "services/front_end/front_end_machine.h"
#include "services/front_end/screen_scope.h"
#include "services/save/save_game_initializing.h"
#include "services/save/save_slots.h"
#include "services/sound/music_player.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// The default covers the options screen and any other value. Keep this switch in step with the one
// in run_screen, since the name opened here decides the scene that screen works on.
const char* screen_name(int state)
{
    switch (state) {
    case front_end_title:
        return "run_start_screen";
    case front_end_file_select:
        return "run_main_menu";
    case front_end_hub:
        return "run_select_mode_screen";
    case front_end_world_select:
        return "run_world_select";
    case front_end_level_select:
        return "run_level_select";
    case front_end_store:
        return "run_char_select";
    case front_end_item_select:
        return "run_item_select";
    case front_end_model_select:
        return "run_model_select";
    case front_end_skin_select:
        return "run_skin_select";
    case front_end_chips_select:
        return "run_chips_select";
    default:
        return "run_options";
    }
}

class screens final : public front_end_host {
public:
    screens(game_controls& controls, const boost::shared_ptr<sound_engine>& sound, const localization& texts,
            save_game_initializing& save, boost::shared_ptr<music_player>& music)
        : m_controls(controls),
          m_sound(sound),
          m_texts(texts),
          m_save(save),
          m_music(music)
    {
    }

    int run_screen(const front_end_state& s) override
    {
        Ostrel::Transition::Open();
        // Installed again for every screen, because cinematics and levels leave the window without
        // a cursor.
        Ostrel::Gx::GetMainWindow()->SetMouseCallback(draw_mouse_cursor);
        // Kept in a member because the screen stays open after the return, until close_screen.
        m_scope = open_screen(m_sound.get(), screen_name(s.state));
        Ostrel::Ui::Scene& scene = *m_scope.scene;
        sound_engine& sound = *m_sound;
        switch (s.state) {
        case front_end_title:
            return run_start_screen(m_controls, sound, scene, m_texts);
        case front_end_file_select:
            return run_main_menu(m_controls, sound, m_texts, scene, m_save);
        case front_end_hub:
            return run_select_mode_screen(m_controls, sound, m_texts, scene, s.hub_focus);
        case front_end_world_select:
            return run_world_select(m_controls, sound, m_texts, scene, s.world_focus);
        case front_end_level_select:
            return run_level_select(m_controls, sound, m_texts, scene, s.world);
        case front_end_store:
            return run_char_select(m_controls, sound, m_texts, scene, m_save, s.store_flag, s.store_focus);
        case front_end_item_select:
            return run_item_select(m_controls, sound, m_texts, scene, m_save, s.item_category);
        case front_end_model_select:
            return run_model_select(m_controls, sound, m_texts, scene, m_save);
        case front_end_skin_select:
            return run_skin_select(m_controls, sound, m_texts, scene, m_save);
        case front_end_chips_select:
            return run_chips_select(m_controls, sound, m_texts, scene, m_save);
        default:
            return run_options(m_controls, sound, m_texts, scene, 0);
        }
    }

    // The tal:: prefix reaches the free function; without it the name would find this member.
    void close_screen() override { tal::close_screen(m_scope); }

    // m_music refers to run_front_end's own pointer, so the reset empties that one too.
    void stop_title_music() override { m_music.reset(); }

    bool choose_slot(int slot) override
    {
        // Must come first: current_save_slot below, and in the later calls on this host, goes by
        // it.
        set_current_save_slot(slot);
        save_game_data* data = current_save_slot();
        set_sound_volume(m_sound.get(), slot_sfx_volume(data));
        set_music_volume(m_sound.get(), slot_music_volume(data));
        // A chosen slot gets the first levels of worlds 0 and 3, since the story ends with world 2
        // and playing on never unlocks world 3.
        unlock_slot_level(data, campaign_level_scene(0, 0));
        unlock_slot_level(data, campaign_level_scene(3, 0));
        return slot_is_new(data);
    }

    bool current_slot_is_new() override { return slot_is_new(current_save_slot()); }
    void mark_slot_started() override { tal::mark_slot_started(current_save_slot()); }
    void commit_save() override { tal::commit_save(&m_save); }
    // Exits without unwinding the stack, so the locals of run_front_end and its callers are not
    // destroyed, and nothing is committed here.
    void leave_game() override { std::exit(0); }

private:
    game_controls& m_controls;
    boost::shared_ptr<sound_engine> m_sound;
    const localization& m_texts;
    save_game_initializing& m_save;
    boost::shared_ptr<music_player>& m_music;
    screen_scope m_scope{};
};

}  // namespace

std::pair<int, int> run_front_end(const boost::shared_ptr<game_controls>& controls,
                                  const boost::shared_ptr<sound_engine>& sound,
                                  const boost::shared_ptr<localization>& texts, save_game_initializing* save,
                                  bool end_of_game)
{
    Ostrel::Transition::Open();
    // Made first, so destroyed last: the host and the music pointer are gone before the volume is
    // let go.
    const boost::shared_ptr<data_volume> volume = make_data_volume("front_end.vol");
    boost::shared_ptr<music_player> music = make_music_player(sound, "TitleMusic", 1.0f);
    if (end_of_game) {
        // The credits run outside the machine and without a cursor.
        Ostrel::Gx::GetMainWindow()->SetMouseCallback({});
        run_credits_screen(*controls);
        Ostrel::Gx::GetMainWindow()->SetMouseCallback(draw_mouse_cursor);
    }
    screens host(*controls, sound, *texts, *save, music);
    const front_end_choice choice = run_front_end_machine(host);
    return {choice.world, choice.slot};
}

}  // namespace tal

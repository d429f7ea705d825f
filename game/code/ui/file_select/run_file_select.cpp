// The file select's screen: build, then act on each choice by mode until a slot is chosen or the
// player backs out. Erasing and copying are written to the save file at once.

#include "Ui/Transition/Transition.h"
#include "services/localization/localization.h"
#include "services/save/save_game_initializing.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/file_select/file_select.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// What choosing a slot means. copy_from leads on to copy_to; erase and copy_to end in normal,
// whether the player agrees or not.
enum class file_select_mode { normal, erase, copy_from, copy_to };

// The constructor builds the screen and run() acts on the choices. The same dialog is run again
// after each choice that does not end the screen, so the mode, the copy source and the count of
// empty slots carry over from one run to the next, and the controls are changed in place.
class file_select {
public:
    file_select(Ostrel::Ui::Scene& scene, const localization& texts)
        : m_texts(texts),
          m_fonts(open_screen_fonts()),
          m_background(make_menu_background(scene)),
          m_box(make_screen_dialog(scene))
    {
        dialog& box = *m_box;
        add_frame_image(box);
        add_back_button(box, texts, m_fonts.xxs);
        // Each new slot raises m_empty_slots, so all entries must be filled before
        // update_copy_erase_buttons reads the count.
        for (int slot = 0; slot < save_slot_count; ++slot) {
            m_entries[std::size_t(slot)] = add_save_slot_entry(box, slot);
            fill_save_slot_entry(slot, m_empty_slots, m_entries[std::size_t(slot)], texts, m_fonts);
        }
        m_row.erase = add_action_button(erase_button_id, -150.0f);
        m_row.copy = add_action_button(copy_button_id, 150.0f);
        m_back_prompt = add_back_prompt(box, back_prompt_image()->GetWidth());
        m_confirm_prompt = add_confirm_prompt(box, confirm_prompt_image()->GetWidth());
        add_select_hint(box, texts, m_fonts.xxs);
        add_title_label(box, texts, m_fonts.small, "file_select_lbl");
        m_row.prompt = add_free_text(box, {}, 0.0f, -310.0f);

        // Only ids 5 and 6 are linked here. The links of 7 depend on which action buttons are
        // enabled, so update_copy_erase_buttons sets them.
        dialog_link(box, first_entry_id, first_entry_id, first_entry_id + 1, first_entry_id, first_entry_id);
        dialog_link(box, first_entry_id + 1, first_entry_id, first_entry_id + 2, first_entry_id + 1,
                    first_entry_id + 1);
        update_copy_erase_buttons(box, m_empty_slots, m_fonts.xs, texts, m_row);
        // Slot index 1 gives id 6. The entries exist and are linked by now, so the brackets can be
        // placed at once.
        dialog_set_focus(box, current_save_slot_index() + first_entry_id);
    }

    // Returns a slot index from 0 to 2, or dialog_back_id. The two cannot be confused, as the back
    // id is far above the slots.
    int run(game_controls& controls, sound_engine& sound, save_game_initializing& save)
    {
        const dialog_tick tick = prompts_tick(m_back_prompt, m_confirm_prompt);
        for (;;) {
            // dialog_run clears the previous result first, so no reset is needed between runs.
            const int chosen = dialog_run(*m_box, controls, sound, tick);
            // Back ends the screen in every mode, also between choosing erase or copy and choosing
            // the slot.
            if (chosen == dialog_back_id)
                return chosen;
            if (chosen == erase_button_id || chosen == copy_button_id) {
                const bool erase = chosen == erase_button_id;
                // Must come before choose_slot: the first entry gets the brackets only while it is
                // enabled, and choose_slot may disable it. It also takes the focus off the action
                // button that is about to be disabled.
                dialog_set_focus(*m_box, first_entry_id);
                choose_slot(erase ? "erase_dlg_txt" : "copy_from_dlg_txt", true);
                m_mode = erase ? file_select_mode::erase : file_select_mode::copy_from;
                continue;
            }
            const int slot = chosen - first_entry_id;
            // Ids 5 to 7 become slots 0 to 2; any other id just runs the dialog again.
            if (slot < 0 || slot >= save_slot_count)
                continue;
            switch (m_mode) {
            case file_select_mode::normal:
                return slot;
            case file_select_mode::erase:
                if (message_box_ask(controls, sound, m_texts, m_box->GetScene(), localize(&m_texts, "erase_file"), 2))
                    erase_slot_of(slot, save);
                else
                    back_to_normal();
                break;
            case file_select_mode::copy_from:
                // Kept for copy_into, since the next run returns only the target. The source had
                // to be a started slot and the target must be a new one, so they cannot be the
                // same.
                m_copy_source = slot;
                choose_slot("copy_to_dlg_txt", false);
                m_mode = file_select_mode::copy_to;
                break;
            case file_select_mode::copy_to:
                if (message_box_ask(controls, sound, m_texts, m_box->GetScene(), localize(&m_texts, "copy_file"), 2))
                    copy_into(slot, save);
                else
                    back_to_normal();
                break;
            }
        }
    }

private:
    boost::shared_ptr<button_control> add_action_button(int id, float x)
    {
        boost::shared_ptr<button_control> button = add_button(*m_box, Ostrel::Image::GetByName("navOption.image"), {},
                                                              Ostrel::Image::GetByName("empty.image"));
        button->SetId(id);
        button->SetPosition(x, -310.0f);
        return button;
    }

    // The prompt in place of the action buttons; only started slots, or only new ones, can be
    // chosen.
    void choose_slot(const char* prompt_key, bool started)
    {
        show_slot_prompt(*m_box, m_fonts.xs, m_texts, prompt_key, m_row);
        // With started true, a new slot gives true != true and is disabled, while a started one
        // gives false != true and is enabled. With started false it is the other way round.
        for (int slot = 0; slot < save_slot_count; ++slot)
            entry(slot).button->SetEnabled(slot_is_new(get_save_slot(slot)) != started);
    }

    // Undoes choose_slot: all entries can be chosen again, and the buttons, their links and the
    // empty prompt come back. The buttons follow m_empty_slots, so the count must be right before
    // this call.
    void back_to_normal()
    {
        m_mode = file_select_mode::normal;
        for (int slot = 0; slot < save_slot_count; ++slot)
            entry(slot).button->SetEnabled(true);
        update_copy_erase_buttons(*m_box, m_empty_slots, m_fonts.xs, m_texts, m_row);
    }

    void erase_slot_of(int slot, save_game_initializing& save)
    {
        erase_slot(get_save_slot(slot));
        // Filling counts the slot if it now reads as new, so no separate increment is needed: from
        // 0 empty slots the count goes to 1, and copy becomes available.
        fill_save_slot_entry(slot, m_empty_slots, entry(slot), m_texts, m_fonts);
        back_to_normal();
        write_save(save);
    }

    void copy_into(int slot, save_game_initializing& save)
    {
        copy_slot(get_save_slot(m_copy_source), get_save_slot(slot));
        fill_save_slot_entry(slot, m_empty_slots, entry(slot), m_texts, m_fonts);
        // Filling an entry can raise the count but not lower it, so the slot just used is taken
        // off here: a copy made with 2 empty slots leaves 1.
        --m_empty_slots;
        back_to_normal();
        write_save(save);
    }

    // The save status screen that the commit runs leaves the transition closed.
    static void write_save(save_game_initializing& save)
    {
        commit_save(&save);
        Ostrel::Transition::Open();
    }

    const save_slot_entry& entry(int slot) const { return m_entries[std::size_t(slot)]; }

    // Held by reference, so the caller's texts must outlive the screen.
    const localization& m_texts;
    screen_fonts m_fonts;
    boost::shared_ptr<BkgUiModel> m_background;
    // Declared before the entries, the row and the prompts, so those pointers are released before
    // this one.
    boost::shared_ptr<dialog> m_box;
    std::array<save_slot_entry, save_slot_count> m_entries;
    file_select_row m_row;
    boost::shared_ptr<image_control> m_back_prompt;
    boost::shared_ptr<image_control> m_confirm_prompt;
    // From 0 to 3; decides which action buttons are enabled.
    int m_empty_slots = 0;
    file_select_mode m_mode = file_select_mode::normal;
    // Meaningful only in copy_to mode.
    int m_copy_source = 0;
};

}  // namespace

// Runs the file select for the length of this call and returns what run() gives: a slot index or
// dialog_back_id. The screen's objects are released on return.
int run_main_menu(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                  save_game_initializing& save)
{
    file_select screen(scene, texts);
    return screen.run(controls, sound, save);
}

}  // namespace tal

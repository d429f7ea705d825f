#pragma once
// The front end's state machine: which screen comes next on each screen's result, from the title
// screen to a chosen level. Everything it does to the world goes through its host, so that the
// machine can be walked with scripted results.

namespace tal {

enum front_end_state_id {
    front_end_title = 0,
    front_end_options = 3,
    front_end_file_select = 5,
    front_end_hub = 6,
    front_end_world_select = 7,
    front_end_level_select = 8,
    front_end_store = 9,
    front_end_item_select = 10,
    front_end_model_select = 11,
    front_end_skin_select = 12,
    front_end_chips_select = 13,
};

// What the screens are handed; reset whenever the front end starts.
struct front_end_state {
    int state = front_end_title;
    int world = 0;
    int world_focus = 0;
    int hub_focus = 5;
    int store_focus = 0;
    bool store_flag = false;
    int item_category = 0;
};

class front_end_host {
public:
    virtual ~front_end_host() = default;
    // Runs the state's screen in a scope of its own, open until close_screen.
    virtual int run_screen(const front_end_state& state) = 0;
    virtual void close_screen() = 0;
    virtual void stop_title_music() = 0;
    // Makes the save slot current and applies it; true when it is new.
    virtual bool choose_slot(int slot) = 0;
    virtual bool current_slot_is_new() = 0;
    virtual void mark_slot_started() = 0;
    virtual void commit_save() = 0;
    // Ends the process; the machine stays on the title screen should it return.
    virtual void leave_game() = 0;
};

struct front_end_choice {
    int world;
    int slot;
};

// The main menu's answer when its own dialog was backed out of; the front end takes it as back.
inline constexpr int main_menu_dialog_back = 999993;

// Runs screens from the title screen until a level is chosen.
front_end_choice run_front_end_machine(front_end_host& host);

}  // namespace tal

#pragma once
// One level while it is played: the locality control, the world loaded from the level's scene and
// the player inside it, drawn through the two layers of the level's UI scene (the world pass with
// the heads-up display on layer 0, the status pass on layer 1). Lives for one run of the level.

#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"
#include "Ui/Visible/Visible.h"
#include "world/level_runner/runner_player.h"
#include "world/world/entity_classes.h"
#include "world/world/world.h"

namespace tal {

struct debug_options;
struct localization;

// The game's services and makers a level is played with.
struct level_services {
    boost::shared_ptr<debug_options> debug;
    boost::shared_ptr<game_controls> controls;
    boost::shared_ptr<sound_engine> sound;
    boost::shared_ptr<localization> texts;
    entity_classes classes;
    player_maker make_player;
};

class level_context {
public:
    // Builds the world from the scene, places the player at the level's start and enters it. A
    // scene without a start throws Ostrel::Exception naming it.
    level_context(const level_services& services, Ostrel::Ui::Scene& ui_scene,
                  const boost::shared_ptr<save_game_level_data>& level, const char* scene_name);
    level_context(const level_context&) = delete;
    level_context& operator=(const level_context&) = delete;

    // One frame of the level: a level_step_result.
    int step();
    // Every subscriber hears of it before this returns.
    void pause_sound_sources();
    // Heard of in the next world update.
    void unpause_sound_sources();

    tal::runner_player& player() { return *m_player; }
    tal::world& world() { return *m_world; }

private:
    static void draw_world_pass(void* context);
    static void draw_status_pass(void* context);

    // Declared in the order of building; the player goes first when the level ends.
    boost::shared_ptr<debug_options> m_debug;
    boost::shared_ptr<game_controls> m_controls;
    boost::shared_ptr<locality_control> m_locality;
    Ostrel::Ui::Visible m_world_pass;
    Ostrel::Ui::Visible m_status_pass;
    boost::shared_ptr<tal::world> m_world;
    player_spaces m_spaces;
    boost::shared_ptr<event_system> m_events;
    boost::shared_ptr<runner_player> m_player;
};

}  // namespace tal

/*
 * Builds a playable level and runs it frame by frame. The constructor makes the world, takes the
 * spaces and the event system from its loader, makes the player with them, loads the scene and
 * only then lets the player enter. After that step() advances world, player and locality, while
 * the two draw callbacks render the same objects whenever the UI scene draws its layers. The UI
 * scene must outlive this object, which hangs its passes on the scene's layers.
 */
#include "world/level_runner/level_context.h"

#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Exception.h"
#include "services/front_end/reference_view.h"
#include "services/volumes/loading_screen.h"
#include "world/level_events/event_system.h"
#include "world/level_runner/level_loop.h"
#include "world/level_runner/loading_progress.h"
#include "world/level_runner/message_card.h"
#include "world/locality/locality_control.h"

namespace tal {

// The passes are linked to the layers before m_world and m_player are set, and their callbacks use
// these pointers unchecked, so the UI scene's layers must not be drawn until the constructor is
// through.
level_context::level_context(const level_services& services, Ostrel::Ui::Scene& ui_scene,
                             const boost::shared_ptr<save_game_level_data>& level, const char* scene_name)
    : m_debug(services.debug),
      m_controls(services.controls),
      m_locality(make_locality_control()),
      m_world_pass(&ui_scene.Layer(0)->Root(), {this, &level_context::draw_world_pass}),
      m_status_pass(&ui_scene.Layer(1)->Root(), {this, &level_context::draw_status_pass})
{
    const boost::shared_ptr<game_controls> controls = services.controls;
    const boost::shared_ptr<sound_engine> sound = services.sound;
    const boost::shared_ptr<localization> texts = services.texts;
    // The hook copies the shared pointers but holds the UI scene by plain address, so it must not
    // be called once the scene is gone.
    Ostrel::Ui::Scene* scene = &ui_scene;
    const message_hook request_hook = [controls, sound, texts, scene](const char* key) {
        show_message_card(controls, sound, texts, *scene, key);
    };
    const boost::function<void()> progress = make_loading_progress(take_loading_animation());
    m_world = make_world(services.sound, m_locality, request_hook, services.classes);
    progress();

    const boost::shared_ptr<tal::loader>& loader = m_world->loader();
    m_spaces = {loader->process_space(), loader->visible_space(), loader->body_space(), loader->trigger_space()};
    m_events = loader->event_system();
    m_player = services.make_player({level, m_controls, m_events, loader->objectives(), loader->pickup_space(),
                                     loader->animation_events_handler(), progress});
    progress();

    Ostrel::Reference<Ostrel::Scene> scene_file = Ostrel::Scene::GetByName(scene_name);
    progress();
    // Loading needs the player's roles, which is why the player is made before the scene is read
    // although its start position is known only afterwards.
    const Ostrel::Matrix<1, 3, float> start = m_world->load_level_scene(m_player->roles(), scene_file, progress);
    scene_file.Reset();
    // Started at the origin, the avatar would fall through an empty or unknown level.
    if (!m_world->has_player_start())
        Ostrel::ThrowFormat("Level scene \"%s\" has no \"PlayerStart\" node: the avatar has nowhere to start",
                            scene_name);
    // The position is set before the player enters the spaces, so it does not enter them anywhere
    // but at the start.
    m_player->set_position(start);
    m_player->enter_world(m_spaces);
    progress();
}

// The locality comes last because it works from the camera of the player just updated. A request
// to leave outranks a finished level: if both hold, the result is level_step_leave and the loop
// ends.
int level_context::step()
{
    m_world->update();
    m_player->update();
    m_locality->update(m_player->update_camera(), m_spaces.processes, m_spaces.visibles, m_spaces.bodies,
                       m_spaces.triggers);
    if (m_player->leave_requested())
        return level_step_leave;
    return m_player->finished() ? level_step_finished : level_step_go_on;
}

void level_context::pause_sound_sources()
{
    fire_level_event(*m_events, "GLOBAL_PAUSE_SOUND_SOURCES");
    // Delivers the event now, as the pause menu is about to hold up the level's frames; unpausing
    // can wait for the next one.
    m_events->update();
}

void level_context::unpause_sound_sources()
{
    fire_level_event(*m_events, "GLOBAL_UNPAUSE_SOUND_SOURCES");
}

void level_context::draw_world_pass(void* context)
{
    level_context& self = *static_cast<level_context*>(context);
    Ostrel::Gx::ClearRenderTarget(0);
    Ostrel::Gx::PushProjectionMatrix();
    Ostrel::Gx::PushViewXfm();
    // The camera is updated here as well as in step(), so a frame that steps and draws does it
    // twice.
    self.m_world->draw(self.m_player->update_camera());
    // From here on the display is drawn in pixel coordinates over the world; the pops below undo
    // the pushes above, so both have to be changed together.
    Ostrel::Gx::SetPixelProjection();
    set_reference_view();
    self.m_player->draw_hud();
    Ostrel::Gx::PopProjectionMatrix();
    Ostrel::Gx::PopViewXfm();
}

void level_context::draw_status_pass(void* context)
{
    level_context& self = *static_cast<level_context*>(context);
    Ostrel::Gx::ClearRenderTarget(0);
    Ostrel::Gx::PushProjectionMatrix();
    Ostrel::Gx::PushViewXfm();
    Ostrel::Gx::SetPixelProjection();
    self.m_player->draw_status_hud();
    Ostrel::Gx::PopProjectionMatrix();
    Ostrel::Gx::PopViewXfm();
}

}  // namespace tal

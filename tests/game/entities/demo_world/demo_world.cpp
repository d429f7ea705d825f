/*
 * Sets up and runs a level for tests: the constructor has the kit program write the data and puts
 * the recording device in place, load makes a world with its scene, and frame steps that world and
 * then updates its locality from the camera's view. Load must come before the first frame, which
 * works on the world that load makes.
 */
#include "game/entities/demo_world/demo_world.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <thread>

#include "Gfx/Scene/Scene.h"
#include "Gfx/View/View.h"
#include "Gx/Context/ThreadContext.h"
#include "game/world/level_rig/level_rig.h"
#include "support/run_program.h"
#include "world/factory_adapters/game_makers.h"
#include "world/world/loader.h"

namespace demo_world {

Ostrel::Xfm<3, float> level_avatar::transform() const
{
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = at;
    return placement;
}

demo_level::demo_level(const std::string& test_name, const std::string& kit_program)
    : avatar(boost::make_shared<level_avatar>()),
      m_data(test_name),
      m_recorder(std::make_shared<platform::d3d11::Recorder>()),
      m_locality(tal::make_locality_control())
{
    // A failed run does not stop the construction, so a test checks `written` before it loads.
    const testsupport::ProgramResult made = testsupport::RunProgram(kit_program + " " + m_data.Path().string());
    written = made.status == 0;
    kit_output = made.output;
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
}

demo_level::~demo_level()
{
    // Taken down against the order of setup, the backend last. A test that still holds a copy of
    // `world` keeps it alive past this line.
    world.reset();
    m_volume = {};
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

vec3 demo_level::load(const char* volume, const char* scene, const tal::entity_classes& classes,
                      const tal::message_hook& messages)
{
    if (volume) {
        m_volume = Ostrel::DataFile::LoadVolume(volume);
        // LoadVolume can return before the data is in, and the scene below is looked up by name.
        while (Ostrel::DataFile::IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world = tal::make_world({}, m_locality, messages, classes);
    return world->load_level_scene(tal::level_player_of(avatar), Ostrel::Scene::GetByName(scene), {});
}

void demo_level::frame(const vec3& eye, const vec3& looked_at)
{
    // The step comes before the locality's update, so a moved camera affects the world from the
    // next frame on.
    world->update();
    tal::loader& level = *world->loader();
    Ostrel::View view;
    Ostrel::Xfm<3, float> camera;
    view.SetCamera(camera.LookAt(eye, looked_at));
    view.SetProjection(game_perspective());
    view.Update();
    m_locality->update(view, level.process_space(), level.visible_space(), level.body_space(), level.trigger_space());
}

tal::entity_classes game_classes()
{
    return {[](tal::entity_factory& factory) { tal::register_entity_factories(factory); }, {}};
}

}  // namespace demo_world

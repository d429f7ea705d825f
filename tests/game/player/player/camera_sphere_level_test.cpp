// A level scene's camera control sphere, made by the game's entity classes, zooms the player's
// camera in while the avatar stands inside it.

#include <gtest/gtest.h>

#include "engine/Ui/Support/target_window.h"
#include "fake_avatar.h"
#include "game/player/hud_content/hud_content.h"
#include "particle/ParticleBankWriter.h"
#include "player/player/player.h"
#include "scene/SceneWriter.h"
#include "services/controls/game_controls.h"
#include "support/driver_environment.h"
#include "world/factory_adapters/game_makers.h"
#include "world/level_particles/particle_system.h"
#include "world/level_runner/level_context.h"

namespace {

// Registered during static initialization, so that it is in place before the tests run; GoogleTest
// owns and deletes the environment.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// The player starts at the centre of a sphere of radius 3.0, so the avatar is inside from the
// first frame.
std::vector<std::uint8_t> sphere_scene()
{
    tools::SceneWriter writer;
    writer.AddEntity("PlayerStart").Vector("pos", {0, 0, 0});
    writer.AddEntity("Camera Control Sphere")
        .String("nodeName", "Closer")
        .Vector("pos", {0, 0, 0})
        .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1})
        .Float("meshBoundingRadius", 3.0f)
        .String("Camera type", "Zoom in");
    return writer.Write();
}

TEST(CameraSphereLevel, TheAvatarInsideASceneSphereZoomsTheCameraInUntilItLeaves)
{
    // The pictures, the banks and the scene must all be in the folder before the level is made,
    // because the level loads by name. The particle banks can be empty, as nothing here looks at
    // particles.
    hud_content_folder content;
    for (const char* bank : tal::global_particle_banks())
        content.Write(bank, tools::particle::WriteParticleBank({}));
    content.Write("spheres.lvl.scene", sphere_scene());
    Ostrel::Testing::TargetWindow window{1280, 720};

    // The avatar and the player are declared before the level and so outlive it, which the factory
    // below needs, since it captures them by reference.
    boost::shared_ptr<fake_avatar> avatar = boost::make_shared<fake_avatar>();
    boost::shared_ptr<tal::player> player;
    tal::level_services services;
    services.controls = tal::make_game_controls();
    services.classes.register_factories = [](tal::entity_factory& factory) { tal::register_entity_factories(factory); };
    // Keeps a second pointer to the player the level asks for, so that the test can look at its
    // camera.
    services.make_player = [&](const tal::player_services& given) { return player = tal::make_player(given, avatar); };
    Ostrel::Ui::Scene ui_scene;
    tal::level_context level(services, ui_scene, nullptr, "spheres.lvl.scene");

    // Several frames are run to show that staying inside counts as one entry: the counter is 1,
    // not 5.
    for (int frame = 0; frame < 5; ++frame)
        level.step();
    EXPECT_EQ(player->camera().zoom_counter(tal::follow_camera::zoom_in), 1);
    EXPECT_EQ(player->camera().target_offset(), tal::follow_camera::zoomed_in_offset);

    // The distance is now exactly the radius, 3.0.
    avatar->body->at = {3, 0, 0};
    for (int frame = 0; frame < 5; ++frame)
        level.step();
    EXPECT_EQ(player->camera().zoom_counter(tal::follow_camera::zoom_in), 0) << "on the radius is outside";
    EXPECT_EQ(player->camera().target_offset(), tal::follow_camera::normal_offset);
}

}  // namespace

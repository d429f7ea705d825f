// The viewer's world mode: a level scene loaded into a running world and stepped every frame, seen
// by a free camera, with a stand-in avatar standing at the player start (the level's entities need
// a player to hold). Left and right turn the camera, up and down move it along its view, page up
// and page down raise and lower it. Once loaded it prints every class of the scene's nodes with
// its node count and whether the level makes something of it, and the number of living entities.

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "Gfx/Scene/Scene.h"
#include "Gfx/View/View.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Modes.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Os/Format.h"
#include "user32/keys.h"
#include "world/factory_adapters/game_makers.h"
#include "world/locality/locality_control.h"
#include "world/world/world.h"

namespace viewer {
namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;

struct StandInAvatar : tal::point, tal::target, tal::mortal {
    Vec3 at{};

    Vec3 position() const override { return at; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override
    {
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        return placement;
    }
    float health() const override { return 100.0f; }
};

struct FreeCamera {
    static constexpr float kTurn = 0.03f;  // radians a frame
    static constexpr float kMove = 0.2f;   // units a frame

    Vec3 eye;
    float yaw = 0.0f;  // 0 looks down -z

    Vec3 Forward() const { return {-std::sin(yaw), 0.0f, -std::cos(yaw)}; }

    void Step()
    {
        using Ostrel::Input::KeyHeld;
        yaw += (KeyHeld(VK_LEFT) ? kTurn : 0.0f) - (KeyHeld(VK_RIGHT) ? kTurn : 0.0f);
        eye = eye + Forward() * ((KeyHeld(VK_UP) ? kMove : 0.0f) - (KeyHeld(VK_DOWN) ? kMove : 0.0f));
        eye.y += (KeyHeld(VK_PRIOR) ? kMove : 0.0f) - (KeyHeld(VK_NEXT) ? kMove : 0.0f);
    }

    Ostrel::View View() const
    {
        Ostrel::Xfm<3, float> camera;
        camera.LookAt(eye, eye + Forward() + Vec3{0.0f, -0.35f, 0.0f});
        Ostrel::View view;
        view.SetCamera(camera);
        const float aspect = Ostrel::Gx::GetWindowWidthF() / std::max(Ostrel::Gx::GetWindowHeightF(), 1.0f);
        view.SetProjection(Ostrel::Gx::MakePerspective(0.1f, 500.0f, 1.0f, aspect));
        view.Update();
        return view;
    }
};

void PrintClasses(const Ostrel::Scene& scene, tal::entity_factory& factory, std::size_t living)
{
    std::map<std::string, int> nodes;
    for (std::uint32_t i = 0; i < scene.GetEntityCount(); ++i)
        ++nodes[scene.GetEntity(i).GetType()];
    for (const auto& [name, count] : nodes)
        std::printf("class \"%s\": %d node%s, %s\n", name.c_str(), count, count == 1 ? "" : "s",
                    factory.is_registered(name) ? "made" : "skipped");
    std::printf("%zu living entities\n", living);
    std::fflush(stdout);
}

}  // namespace

void ShowWorld(const std::string& name)
{
    OpenWindow("World viewer - " + name);
    const auto locality = tal::make_locality_control();
    const auto world =
        tal::make_world({}, locality,
                        [](const char* key) {
                            std::printf("message \"%s\"\n", key);
                            std::fflush(stdout);
                        },
                        {[](tal::entity_factory& factory) { tal::register_entity_factories(factory); }, {}});
    const auto avatar = boost::make_shared<StandInAvatar>();
    const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(name.c_str());
    avatar->at = world->load_level_scene(tal::level_player_of(avatar), scene, {});
    PrintClasses(*scene, world->factory(), world->loader()->living_count());
    FreeCamera camera{avatar->at + Vec3{0.0f, 6.0f, 14.0f}};
    Ostrel::GfxSubsystem::SetLighting(Ostrel::GfxSubsystem::DefaultLighting());
    g_started = true;
    for (unsigned frame = 0;; ++frame) {
        camera.Step();
        world->update();
        // As in a level, the entities near the camera's view are in the level's spaces.
        const Ostrel::View view = camera.View();
        const auto& loader = world->loader();
        locality->update(view, loader->process_space(), loader->visible_space(), loader->body_space(),
                         loader->trigger_space());
        Ostrel::Gx::ClearRenderTarget(0x302820);
        world->draw(view);
        Ostrel::Gx::SetPixelProjection();
        DrawStatusLine(Ostrel::FormatString("%s  frame %u, %Lu entities", name.c_str(), frame,
                                            static_cast<unsigned long long>(world->loader()->living_count())));
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer

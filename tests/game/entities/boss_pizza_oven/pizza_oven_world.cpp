#include "pizza_oven_world.h"

#include <filesystem>

#include "world/dynamic_collision/collision_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace pizza_oven_test {

namespace {

Ostrel::Reference<Ostrel::Spline> route(std::vector<vec3> corners, bool closed)
{
    std::vector<Ostrel::BezierPoint> points;
    for (const vec3& corner : corners)
        points.push_back({corner, corner, corner});
    return Ostrel::Spline::Create(points.data(), std::uint32_t(points.size()), closed,
                                  Ostrel::Xfm<3, float>().Identity());
}

}  // namespace

Ostrel::Xfm<3, float> at(const vec3& position)
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = position;
    return placed;
}

oven_world::oven_world()
{
    const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
    for (const char* file : {"Pizza_Oven.model", "Pizza.model", "MOVEX_Fan.model", "LevelCoin.model", "BossMusic.wave",
                             "fx_Boss_Pizza_Oven.pfb"})
        std::filesystem::copy_file(demo / file, world.data.Path() / file);
    sound = tal::make_sound_engine();
    sound->play_recorder = [this](const char* wave) { sounds.push_back(wave); };
    world.stand_at({16, 0, 0});
    const auto handler = tal::make_animation_events_handler([] { return 0; }, sound, world.level.uv_scroll,
                                                            world.level.particles, world.level.events);
    oven = tal::make_boss_pizza_oven(handler, 40, world.avatar, {oven_x, 0, oven_z}, world.level.events,
                                     route({{26, 1, -14}, {30, 1, -14}, {30, 1, -10}, {26, 1, -10}}, true),
                                     route({{26, 1, 2}, {30, 1, 2}}, false), route({{24, 1, -16}, {24, 1, -20}}, false),
                                     at({16, 0, -4}), at({16, 0, -3}), sound, world.level.particles, world.pickups);
    // As a node with melee collision gives it.
    oven->attach_body(tal::build_model_collision(tal::collision_melee_purposes, oven.get(), {}),
                      at({oven_x, 0, oven_z}));
    tal::subscribe_level_event(
        *world.level.events, tal::event("Start Pizza"), [this](const tal::event_subscription&) { oven->start(); },
        oven);
    world.level.owner.add(oven);
    world.level.locality->register_local(oven);
    m_first_frame = int(world.level.frame());
}

oven_world::~oven_world()
{
    oven.reset();
    sound.reset();
}

int oven_world::frame() const
{
    return int(world.level.frame()) - m_first_frame;
}

void oven_world::blow()
{
    Ostrel::Solid::CollideInfo3 info{};
    info.bits = 0x48;
    oven->on_contact(info);
}

}  // namespace pizza_oven_test

/*
 * Sets up a pizza oven in the boss arena: sound recording comes first, then the events handler
 * that uses it, the oven with its three routes, its collision body and its start event, and last
 * its placing in the arena.
 */
#include "pizza_oven_world.h"

#include "world/dynamic_collision/collision_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace pizza_oven_test {

namespace {

using boss_test::at;
using boss_test::vec3;

Ostrel::Reference<Ostrel::Spline> route(std::vector<vec3> corners, bool closed)
{
    std::vector<Ostrel::BezierPoint> points;
    // The corner stands for all three points of its Bezier point, which makes the segments between
    // corners straight.
    for (const vec3& corner : corners)
        points.push_back({corner, corner, corner});
    return Ostrel::Spline::Create(points.data(), std::uint32_t(points.size()), closed,
                                  Ostrel::Xfm<3, float>().Identity());
}

}  // namespace

oven_world::oven_world()
    : arena({"Pizza_Oven.model", "Pizza.model", "MOVEX_Fan.model", "LevelCoin.model", "BossMusic.wave",
             "fx_Boss_Pizza_Oven.pfb"})
{
    // Wave names pile up in play order until a test clears them.
    sound->play_recorder = [this](const char* wave) { sounds.push_back(wave); };
    const auto handler = tal::make_animation_events_handler([] { return 0; }, sound, world.level.uv_scroll,
                                                            world.level.particles, world.level.events);
    // The routes are a closed square of side 4 and two open lines of length 4, all at height 1.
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
    // Placed last, so the oven enters the arena with its body attached and its start event
    // subscribed.
    place(oven);
}

}  // namespace pizza_oven_test

/*
 * Drives a boss fight one world step at a time. A test builds the arena, places the boss and only
 * then steps, because frame() subtracts the world frame stored at placing. The boss is held weakly
 * here, so blow() relies on the level's owner or the test keeping it alive.
 */
#include "boss_arena.h"

#include <algorithm>
#include <filesystem>

#include "Win/Hash/Random.h"
#include "world/level_events/event_system.h"

namespace boss_test {

arena::arena(std::initializer_list<const char*> kit_files)
{
    const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
    for (const char* file : kit_files)
        std::filesystem::copy_file(demo / file, world.data.Path() / file);
    sound = tal::make_sound_engine();
    world.stand_at({16, 0, 0});
}

void arena::place(const boost::shared_ptr<tal::graph_boss>& boss)
{
    world.level.owner.add(boss);
    world.level.locality->register_local(boss);
    m_boss = boss;
    m_first_frame = int(world.level.frame());
}

int arena::frame() const
{
    return int(world.level.frame()) - m_first_frame;
}

void arena::blow()
{
    Ostrel::Solid::CollideInfo3 info{};
    info.bits = 0x48;
    m_boss.lock()->on_contact(info);
}

void arena::run_to(int last, const fight_script& script, const boost::function<void()>& log_frame)
{
    // Events listed for the last frame itself wait for a later call, since the loop ends before
    // firing them.
    while (frame() < last) {
        const auto [first, end] = script.events.equal_range(frame());
        for (auto firing = first; firing != end; ++firing)
            tal::fire_level_event(*world.level.events, tal::event(firing->second.c_str()));
        // Looks one frame ahead: a seed listed for 294 is set while frame() is still 293, after
        // that frame's events.
        if (const auto seed = script.seeds.find(frame() + 1); seed != script.seeds.end())
            Ostrel::SetRandomState(seed->second);
        world.frame();
        // A frame listed twice still gets one blow.
        if (std::find(script.blows.begin(), script.blows.end(), frame()) != script.blows.end())
            blow();
        log_frame();
    }
}

void arena::touch(const vec3& point, avatar_sphere sphere)
{
    const bool hit = sphere == avatar_sphere::hit;
    Ostrel::Reference<Ostrel::Solid::Object3> body = Ostrel::Solid::Object3::CreateIn(
        world.level.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.3f), at(point));
    body->SetCategoryMask(hit ? 0x8 : 0x1);
    body->SetCollideMask(hit ? 0x440 : 0x3780);
    body->SetMass(0.0f);
    world.frame();
    // Detached after its one step, so later frames cannot meet it; that step runs no script and
    // logs nothing.
    body->SetSpace(nullptr);
}

}  // namespace boss_test

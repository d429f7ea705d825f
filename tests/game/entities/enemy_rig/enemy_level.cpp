/*
 * Builds and takes down the level an enemy test runs in. The constructor installs the recording
 * backend first, writes the particle banks before the rig loads them, and hands the handler the
 * rig's particles, events and frame count. The destructor lets these go in a fixed order and ends
 * with the backend.
 */
#include "game/entities/enemy_rig/enemy_level.h"

#include <boost/make_shared.hpp>

#include "Win/Hash/Random.h"
#include "game/world/level_rig/spark_banks.h"

namespace enemy_test {

enemy_level::enemy_level(const char* folder_name) : data(folder_name)
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    write_spark_banks(data, "Full_Robot_Sentry_Beam_Hit", 1.0f);
    rig = std::make_unique<level_rig>();
    rig->particles->load_banks();
    rig->look_at({0, 12, 30}, {0, 0, 0});
    tal::animation_event_services services;
    // The lambda reads the rig through this, so it must not run once the rig is reset.
    services.frame_counter = [this] { return std::int32_t(rig->frame()); };
    services.particles = rig->particles;
    services.events = rig->events;
    handler = boost::make_shared<tal::animation_events_handler>(services);
    m_ground.push_back(std::make_unique<player_test::ground>(rig->bodies, player_test::flat(-30, 30, -30, 30, 0)));
    Ostrel::SetRandomState(1);
}

enemy_level::~enemy_level()
{
    // The ground pieces were made with the rig's bodies, so they go before the rig does.
    m_ground.clear();
    rig.reset();
    handler.reset();
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

void enemy_level::add_wall(const vec3& a, const vec3& b)
{
    constexpr float height = 3.0f;
    std::vector<tools::CollisionTriangle> faces;
    player_test::add_quad(faces, a, a + vec3{0, height, 0}, b + vec3{0, height, 0}, b);
    add_geometry(faces);
}

void enemy_level::add_geometry(const std::vector<tools::CollisionTriangle>& faces)
{
    m_ground.push_back(std::make_unique<player_test::ground>(rig->bodies, faces));
}

}  // namespace enemy_test

#pragma once
// A stand-in avatar for enemy tests, as enemies see the avatar: a walking body (category 2, collide
// mask 3) and the avatar's trigger spheres, each of radius 0.5 about the body's centre, with the
// avatar's categories and collide masks: reaction 1 / 0x3780, touch 2, action 4, hit 8 / 0x440,
// shield 0x10. It is a target (position, size, health, targetable) and a collider whose reaction
// is "player" 1.0 bare-handed or "player_weapon" 2.0 armed, and its walking body is what a hug
// holds. It keeps the reactions its reaction sphere reads from enemies' hit shapes (bit 0x200).

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "player/creature/creature.h"
#include "world/entity/cast_base.h"
#include "world/entity/target.h"
#include "world/reactions/collider.h"

class level_rig;

class probe_player : public tal::cast_base, public tal::collider, public tal::target {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    enum shape { reaction_sphere, touch_sphere, action_sphere, hit_sphere, shield_sphere, shape_count };
    static constexpr std::uint32_t all_shapes = (1u << shape_count) - 1;

    // Its body stands with its feet at the point; gravity does not pull it.
    probe_player(level_rig& rig, const vec3& at);
    ~probe_player();
    probe_player(const probe_player&) = delete;
    probe_player& operator=(const probe_player&) = delete;

    void move_to(const vec3& at);
    // Only the shapes of the mask (bits 1 << shape) are in the trigger space; the body stays. All
    // but the hit sphere at first: it strikes only when a test says so.
    void wear(std::uint32_t shapes);
    // Takes the walking body out of the level, or puts it back.
    void set_body_in_level(bool in_level);
    void arm(bool with_weapon)
    {
        answer = with_weapon ? tal::player_weapon_reaction(2.0f) : tal::player_reaction(1.0f);
    }

    bool targetable() const override { return is_targetable; }
    vec3 position() const override { return m_body->position(); }
    Ostrel::Xfm<3, float> transform() const override;
    float health() const override { return health_left; }
    tal::reaction reaction() const override { return answer; }
    tal::creature* creature() override { return m_body.get(); }

    tal::creature& body() { return *m_body; }

    bool is_targetable = true;
    float health_left = 100;
    // 1.0, or 0.5 as the shrink machine makes it.
    float scale = 1.0f;
    tal::reaction answer = tal::player_reaction(1.0f);
    std::vector<tal::reaction> received;

private:
    static void run(void* self) { static_cast<probe_player*>(self)->step(); }
    void step();
    void place_shapes();
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);

    level_rig& m_rig;
    boost::shared_ptr<tal::creature> m_body;
    Ostrel::Reference<Ostrel::Solid::Object3> m_shapes[shape_count];
    std::uint32_t m_worn = all_shapes & ~(1u << hit_sphere);
    Ostrel::Process m_process;
};

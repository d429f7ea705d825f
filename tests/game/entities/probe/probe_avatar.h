#pragma once
// A stand-in avatar: a sphere of radius 0.5 in a trigger space, carrying the avatar's touch
// categories (1 and 2) and meeting checkpoints (0x1000) and death zones (0x2000) as the avatar
// does: a checkpoint's reaction moves its respawn point or, named "level_transition", finishes
// the level; a death zone kills it with the cause its kind names.

#include <cstdint>

#include "Solid/Object3.h"
#include "Win/Math/Matrix.h"
#include "services/re/name.h"

class probe_avatar {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    probe_avatar(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at);
    probe_avatar(const probe_avatar&) = delete;
    probe_avatar& operator=(const probe_avatar&) = delete;
    ~probe_avatar();

    void move_to(const vec3& at);
    vec3 position() const { return m_body->GetPosition(); }
    // Back to life at the respawn point.
    void respawn();

    bool dead() const { return health == 0; }

    int health = 1;
    int death_cause = 0;
    bool finished = false;
    vec3 respawn_point;
    re::name last_death_kind;

private:
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
};

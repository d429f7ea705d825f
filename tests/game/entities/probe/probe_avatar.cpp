#include "game/entities/probe/probe_avatar.h"

#include <utility>

#include "Solid/Space3.h"
#include "world/reactions/collider.h"

namespace {

// The death causes the avatar gives the six death kinds it knows; others keep the cause.
int cause_of(const re::name& kind, int unchanged)
{
    const std::pair<const char*, int> causes[] = {{"Pit", 1},   {"Lava", 2},        {"Water", 3},
                                                  {"Steam", 4}, {"Electrocute", 6}, {"Soft Death", 8}};
    for (const auto& [name, cause] : causes)
        if (re::name(name) == kind)
            return cause;
    return unchanged;
}

}  // namespace

probe_avatar::probe_avatar(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at) : respawn_point(at)
{
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = at;
    m_body = Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f), placement);
    m_body->SetCategoryMask(0x1 | 0x2);
    m_body->SetCollideMask(0x1000 | 0x2000);
    // Massless: it goes where it is put and its contacts are reported, never resolved.
    m_body->SetMass(0.0f);
    m_body->SetCollideCallback({this, &probe_avatar::contact});
}

probe_avatar::~probe_avatar()
{
    m_body->SetCollideCallback({});
    m_body->SetSpace(nullptr);
}

void probe_avatar::move_to(const vec3& at)
{
    m_body->SetPosition(at);
    // Setting a position dirties only the cell the body leaves; a jump must be met where it lands.
    if (m_body->cell)
        m_body->space->MarkDirty(m_body->cell);
}

void probe_avatar::respawn()
{
    health = 1;
    move_to(respawn_point);
}

void probe_avatar::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<probe_avatar*>(self)->on_contact(info);
}

void probe_avatar::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    const tal::collider* other = tal::collider_of(*info.other);
    if (other == nullptr)
        return;
    const tal::reaction answer = other->reaction();
    if (info.bits & 0x1000) {
        if (answer.second_name == re::name("level_transition"))
            finished = true;
        else
            respawn_point = answer.first.t;
    }
    if (info.bits & 0x2000) {
        health = 0;
        death_cause = cause_of(answer.kind, death_cause);
        last_death_kind = answer.kind;
    }
}

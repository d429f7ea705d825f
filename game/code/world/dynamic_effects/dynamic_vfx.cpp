/*
 * Runs particle emitters at the skeleton nodes of an animated entity. Entering a level or changing
 * the pose goes through rebuild, which matches the locator table against the rig and fills or
 * re-aims the table slots, while attach adds slots on request. Each update moves the emitters to
 * their nodes, steps them and drops the finished ones. Pose and level may come in either order,
 * since table effects are placed only once both are there.
 */
#include "world/dynamic_effects/dynamic_vfx.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

#include "world/dynamic_effects/effect_locators.h"

namespace tal {

namespace {

// A locator scaled below this neither moves nor advances its effect.
constexpr float smallest_scale = 0.05f;

float first_row_length(const Ostrel::Matrix<3, 3, float>& basis)
{
    return std::sqrt(basis.m[0][0] * basis.m[0][0] + basis.m[0][1] * basis.m[0][1] + basis.m[0][2] * basis.m[0][2]);
}

template <class Slot>
void remove_finished(std::vector<Slot>& slots)
{
    // The predicate also hides the emitter, so a finished effect is out of the visible space
    // before its slot lets go of it.
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [](const Slot& slot) {
                                   if (!slot.emitter->is_done())
                                       return false;
                                   slot.emitter->set_visible_space(nullptr);
                                   return true;
                               }),
                slots.end());
}

}  // namespace

dynamic_vfx::dynamic_vfx()
{
    m_transform.Identity();
}

void dynamic_vfx::enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        const boost::shared_ptr<tal::particle_system>& particles)
{
    m_process_space = process_space;
    m_visible_space = visible_space;
    m_particles = particles;
    // Needs the members set above: rebuild makes emitters from them, and update then gives those
    // their first transform.
    rebuild();
    update();
}

void dynamic_vfx::leave()
{
    m_process_space.Reset();
    m_visible_space.Reset();
    m_particles.reset();
    release_attached();
    // The slots are kept, so the next enter shows the same emitters again through rebuild.
    for (table_slot& slot : m_table)
        slot.emitter->set_visible_space(nullptr);
}

void dynamic_vfx::set_pose(const Ostrel::Reference<Ostrel::Pose>& pose)
{
    // A rebuild for the same pose would needlessly end the attached effects.
    if (pose == m_pose)
        return;
    m_pose = pose;
    rebuild();
}

void dynamic_vfx::release_attached()
{
    for (attached_slot& slot : m_attached)
        slot.emitter->set_visible_space(nullptr);
    m_attached.clear();
}

boost::shared_ptr<particle_emitter> dynamic_vfx::make_visible_emitter(const char* effect_name) const
{
    const boost::shared_ptr<particle_emitter> emitter = make_particle_emitter(m_particles, effect_name);
    emitter->set_visible_space(m_visible_space);
    return emitter;
}

void dynamic_vfx::rebuild()
{
    // Attached slots hold node indices of the former skeleton and no name by which to look them up
    // in the new one.
    release_attached();
    if (!can_place())
        return;
    const Ostrel::Rig& rig = **m_pose->GetRig();
    for (std::uint32_t row = 0; row < effect_locators().size(); ++row) {
        const effect_locator& locator = effect_locators()[row];
        const int node = rig.FindBone(locator.node);
        // The table row identifies a slot, so a running effect carries on at its new node index
        // instead of starting over.
        const auto slot =
            std::find_if(m_table.begin(), m_table.end(), [row](const table_slot& each) { return each.row == row; });
        if (slot == m_table.end()) {
            // Slots hidden for lack of a node count towards the limit too.
            if (node >= 0 && m_table.size() < max_table_slots)
                m_table.push_back({node, row, make_visible_emitter(locator.effect)});
        } else {
            slot->node = node;
            slot->emitter->set_visible_space(node >= 0 ? m_visible_space : nullptr);
        }
    }
}

Ostrel::Xfm<3, float> dynamic_vfx::node_transform(int node) const
{
    return Ostrel::XfmCompose(*m_pose->GetBoneTransform(node), m_transform);
}

void dynamic_vfx::update()
{
    if (!m_pose || !m_process_space)
        return;
    for (table_slot& slot : m_table) {
        if (slot.node < 0)
            continue;
        const Ostrel::Xfm<3, float> world = node_transform(slot.node);
        // A first row of (0.3, 0.4, 0) has length 0.5 and runs; (0.03, 0, 0) is too short, so the
        // emitter stays frozen as it was.
        if (first_row_length(world.basis) >= smallest_scale) {
            slot.emitter->set_transform(world);
            slot.emitter->step();
        }
    }
    for (attached_slot& slot : m_attached) {
        slot.emitter->set_transform(node_transform(slot.node));
        slot.emitter->step();
    }
    // Erasing inside the loops above would invalidate their iterators. A finished table effect
    // loses its slot, so the next rebuild with its node present can start it afresh.
    remove_finished(m_table);
    remove_finished(m_attached);
}

void dynamic_vfx::attach(const char* locator, const char* effect_name, const char*)
{
    if (!can_place() || m_attached.size() >= max_attached_slots)
        return;
    const int node = (*m_pose->GetRig())->FindBone(locator);
    if (node >= 0)
        m_attached.push_back({node, make_visible_emitter(effect_name)});
}

boost::shared_ptr<dynamic_vfx> make_dynamic_vfx()
{
    return boost::make_shared<dynamic_vfx>();
}

}  // namespace tal

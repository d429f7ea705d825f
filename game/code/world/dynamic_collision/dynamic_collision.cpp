/*
 * The constructor creates the solid objects once; after that they are only bound, moved and
 * switched on or off. Binding needs both a pose and the level's spaces, so enter and set_pose may
 * come in either order and each ends in a full placement. From then on the owner passes the
 * transform and calls update, which reads the bones' current transforms. Contacts come back
 * through a static callback on the trigger spheres, pass a small ring of recent contacts and reach
 * the handler.
 */
#include "world/dynamic_collision/dynamic_collision.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "world/dynamic_collision/collision_value_override.h"
#include "world/entity/entity_factory_data.h"
#include "world/entity_data/node_properties.h"
#include "world/reactions/collider.h"

namespace tal {

namespace {

// A sphere smaller than this is switched off; one whose radius moved by no more than the
// hysteresis keeps its shape.
constexpr float smallest_radius = 0.01f;
constexpr float radius_hysteresis = 0.05f;
// A mesh's node scaled below this takes the mesh out of the world.
constexpr float smallest_mesh_scale = 0.99f;
// A contact of the same pair and bits within this many frames of the last one continues it.
constexpr std::uint32_t continuing_frames = 2;

// Takes the length of one row as the whole scale, which holds for uniform scaling: a first row of
// (2, 0, 0) gives 2.
float first_row_length(const Ostrel::Matrix<3, 3, float>& basis)
{
    return std::sqrt(basis.m[0][0] * basis.m[0][0] + basis.m[0][1] * basis.m[0][1] + basis.m[0][2] * basis.m[0][2]);
}

boost::shared_ptr<dynamic_collision> build_collision(std::uint32_t flags, collision_mask_set set, cast_base* user_data,
                                                     const collision_mesh_lookup& meshes,
                                                     const contact_handler& handler)
{
    // The AltReaction and World spheres come only with another purpose.
    if ((flags & ~std::uint32_t(collision_alt_reaction_sphere | collision_world_sphere)) == 0)
        return {};
    return boost::make_shared<dynamic_collision>(flags, set, user_data, meshes, handler);
}

}  // namespace

dynamic_collision::dynamic_collision(std::uint32_t flags, collision_mask_set set, cast_base* user_data,
                                     const collision_mesh_lookup& meshes, const contact_handler& handler)
    : m_user_data(user_data)
{
    m_transform.Identity();
    for (const collision_purpose& purpose : collision_purposes()) {
        const collision_masks& masks = purpose.masks(set);
        // A purpose may be asked for and still yield nothing, as AltAction does in the standard
        // set, whose masks are both 0.
        if ((flags & purpose.flag) == 0 || (masks.collide == 0 && masks.category == 0))
            continue;
        for (std::uint32_t number = 1; number <= purpose.count; ++number) {
            const std::string name = collision_shape_name(purpose, number);
            if (purpose.mesh) {
                const Ostrel::Reference<Ostrel::Solid::Shape> shape =
                    meshes ? meshes(name.c_str()) : Ostrel::Reference<Ostrel::Solid::Shape>();
                // A missing mesh skips only its own number; the next one is still looked up.
                if (!shape)
                    continue;
                mesh_record mesh;
                mesh.name = name;
                mesh.blocking = purpose.blocking;
                mesh.object = make_object(purpose, masks);
                mesh.object->SetShape(shape);
                m_meshes.push_back(std::move(mesh));
            } else {
                sphere_record sphere;
                sphere.name = name;
                sphere.blocking = purpose.blocking;
                // Read once, here: an override must be alive during construction, and its end does
                // not change this sphere.
                sphere.base_radius = collision_value_override::radius_of(name, 1.0f);
                sphere.object = make_object(purpose, masks);
                m_spheres.push_back(std::move(sphere));
            }
        }
    }
    if (handler)
        set_contact_handler(handler);
}

// Objects that others still hold must not call back into a collision that is gone.
dynamic_collision::~dynamic_collision()
{
    for (sphere_record& sphere : m_spheres) {
        sphere.object->SetCollideCallback({});
        sphere.object->SetSpace(nullptr);
    }
    // Meshes are never given a callback, so leaving the space is enough.
    for (mesh_record& mesh : m_meshes)
        mesh.object->SetSpace(nullptr);
}

Ostrel::Reference<Ostrel::Solid::Object3> dynamic_collision::make_object(const collision_purpose& purpose,
                                                                         const collision_masks& masks)
{
    Ostrel::Reference<Ostrel::Solid::Object3> object = Ostrel::Solid::Object3::Create();
    object->SetCollideMask(masks.collide);
    object->SetCategoryMask(masks.category);
    object->SetMass(purpose.blocking ? Ostrel::Solid::kMaxFloat : 0.0f);
    object->SetUserData(m_user_data);
    return object;
}

void dynamic_collision::enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                              const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                              const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The spaces must be stored before bind, whose closing update does nothing without a process
    // space.
    m_process_space = process_space;
    m_body_space = body_space;
    m_trigger_space = trigger_space;
    bind();
}

// The pose and transform are kept, so a later enter binds to the same skeleton again.
void dynamic_collision::leave()
{
    for (sphere_record& sphere : m_spheres)
        disable(sphere);
    for (mesh_record& mesh : m_meshes)
        disable(mesh);
    m_process_space.Reset();
    m_body_space.Reset();
    m_trigger_space.Reset();
}

void dynamic_collision::set_pose(const Ostrel::Reference<Ostrel::Pose>& pose)
{
    // Bones that move within the same pose need no rebinding, since update reads them afresh.
    if (pose == m_pose)
        return;
    m_pose = pose;
    bind();
}

void dynamic_collision::bind()
{
    // Without a pose or a body space the rig is null, every lookup below gives -1 and every shape
    // is switched off.
    const Ostrel::Rig* rig = m_pose && m_body_space ? m_pose->GetRig()->Get() : nullptr;
    const auto bind_record = [&](auto& record) {
        record.node = rig ? rig->FindBone(record.name.c_str()) : -1;
        // The generic lambda keeps the record's real type, so spheres reach the overload that also
        // clears their radius.
        if (record.node < 0)
            disable(record);
    };
    for (sphere_record& sphere : m_spheres)
        bind_record(sphere);
    for (mesh_record& mesh : m_meshes)
        bind_record(mesh);
    update();
}

void dynamic_collision::disable(shape_record& record)
{
    record.object->SetSpace(nullptr);
    record.node = -1;
}

// A sphere bound again gets a new shape, so that it comes back into its space.
void dynamic_collision::disable(sphere_record& sphere)
{
    // The cast selects the base overload; without it this function would call itself without end.
    disable(static_cast<shape_record&>(sphere));
    sphere.radius = 0;
}

const Ostrel::Reference<Ostrel::Solid::Space3>& dynamic_collision::space_of(const shape_record& record) const
{
    return record.blocking ? m_body_space : m_trigger_space;
}

void dynamic_collision::update()
{
    // The process space doubles as the mark of being entered.
    if (!m_process_space)
        return;
    const float entity_scale = first_row_length(m_transform.basis);
    for (sphere_record& sphere : m_spheres)
        if (sphere.node >= 0)
            place_sphere(sphere, entity_scale);
    for (mesh_record& mesh : m_meshes)
        if (mesh.node >= 0)
            place_mesh(mesh);
}

void dynamic_collision::place_sphere(sphere_record& sphere, float entity_scale)
{
    // The pose is present here: a node of 0 or more comes only from binding to that pose's rig.
    const Ostrel::Xfm<3, float>& node = *m_pose->GetBoneTransform(sphere.node);
    const float scale = first_row_length(node.basis) * entity_scale;
    // A base radius of 1.0 on a node scaled 0.5, in an entity scaled 2, gives a scale of 1.0 and a
    // radius of 1.0.
    const float radius = sphere.base_radius * scale;
    if (radius < smallest_radius) {
        sphere.object->SetSpace(nullptr);
        sphere.radius = 0;
        return;
    }
    // Compared with the radius the shape was built with, not the last step's, so slow growth adds
    // up: from 1.0, a radius of 1.04 keeps the shape and 1.06 builds a new one.
    if (std::fabs(sphere.radius - radius) > radius_hysteresis) {
        sphere.object->SetSpace(space_of(sphere));
        sphere.object->SetShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius));
        sphere.radius = radius;
    }
    // The radius carries the scale; the object carries none.
    Ostrel::Xfm<3, float> world = Ostrel::XfmCompose(node, m_transform);
    // The scale cannot be 0 here, because such a sphere has already returned as too small.
    world.basis = Ostrel::Matrix<3, 3, float>::Divide(world.basis, scale);
    sphere.object->SetTransform(world);
}

void dynamic_collision::place_mesh(mesh_record& mesh)
{
    const Ostrel::Xfm<3, float>& node = *m_pose->GetBoneTransform(mesh.node);
    // Only the node's own scale counts, not the entity's. The node stays bound, so a mesh taken
    // out at 0.95 returns at the first update that finds it back at 0.99 or more.
    if (first_row_length(node.basis) < smallest_mesh_scale) {
        mesh.object->SetSpace(nullptr);
        return;
    }
    mesh.object->SetSpace(space_of(mesh));
    mesh.object->SetTransform(Ostrel::XfmCompose(node, m_transform));
}

// An empty handler leaves the callbacks in place; on_contact then returns at once.
void dynamic_collision::set_contact_handler(const contact_handler& handler)
{
    m_handler = handler;
    // The callback carries a bare this, which is why the destructor has to clear it.
    for (sphere_record& sphere : m_spheres)
        if (!sphere.blocking)
            sphere.object->SetCollideCallback({this, &dynamic_collision::filter_contact});
}

void dynamic_collision::reset_contacts()
{
    // Clearing the ids is enough: a contact that was being held back is reported again, even on
    // the very next frame.
    for (contact_entry& entry : m_contacts)
        entry.collider = 0;
}

void dynamic_collision::filter_contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<dynamic_collision*>(self)->on_contact(info);
}

void dynamic_collision::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    if (!m_handler)
        return;
    // Something without a collider has no id to remember, so its contacts skip the filter and are
    // reported each time.
    if (const collider* other = collider_of(*info.other)) {
        const std::uint32_t frame = m_process_space ? m_process_space->FrameCount() : 0;
        for (contact_entry& entry : m_contacts) {
            // Each match renews the frame, so an unbroken contact is reported once however long it
            // lasts. Seen at 10 and 12 it continues; next seen at 15, the gap is 3 and it counts
            // as new. The unsigned difference stays right when the frame count wraps.
            if (entry.collider == other->id && entry.bits == info.bits && frame - entry.frame <= continuing_frames) {
                entry.frame = frame;
                return;
            }
        }
        // The ring holds 4 contacts and overwrites the entry stored longest ago, even one still
        // being renewed; that contact is then reported as new.
        m_last_contact = (m_last_contact + 1) % m_contacts.size();
        m_contacts[m_last_contact] = {other->id, frame, info.bits};
    }
    // The handler may replace itself or end the entity.
    const contact_handler handler = m_handler;
    // Calls the local copy, and no member is touched afterwards, since this object may be gone by
    // then.
    handler(info);
}

boost::shared_ptr<dynamic_collision> build_model_collision(std::uint32_t flags, cast_base* user_data,
                                                           const contact_handler& handler)
{
    // The empty lookup makes the constructor skip every mesh purpose, whatever the flags say.
    return build_collision(flags, collision_mask_set::standard, user_data, {}, handler);
}

boost::shared_ptr<dynamic_collision> build_model_collision_with_handler(std::uint32_t flags, cast_base* user_data,
                                                                        const contact_handler& handler)
{
    return build_collision(flags, collision_mask_set::avatar, user_data, {}, handler);
}

boost::shared_ptr<dynamic_collision> build_node_collision(const Ostrel::EntityData& node, entity_factory_data& factory,
                                                          cast_base* user_data, const contact_handler& handler)
{
    std::uint32_t flags = 0;
    if (get_bool_property(node, "World collision"))
        flags |= collision_world_meshes | collision_world_sphere;
    if (get_bool_property(node, "Melee collision"))
        flags |= collision_melee_purposes;
    return build_collision(
        flags, collision_mask_set::standard, user_data,
        [&node, &factory](const char* name) { return factory.dynamic_collision_mesh(node, name); }, handler);
}

}  // namespace tal

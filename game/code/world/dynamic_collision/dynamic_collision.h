#pragma once
// The collision an entity carries with it: spheres and meshes named after nodes of its skeleton,
// each following its node's world transform every frame. Blocking shapes go into the level's
// body space; the others are triggers in the trigger space, whose spheres report contacts to the
// entity's handler through a filter that lets a continuing contact through once. Game thread
// only.

#include <array>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "Gfx/Process/Process.h"
#include "Gfx/Rig/Pose.h"
#include "Solid/Space3.h"
#include "world/dynamic_collision/collision_shapes.h"
#include "world/entity/cast_base.h"

namespace Ostrel {
class EntityData;
}

namespace tal {

class entity_factory_data;

using contact_handler = boost::function<void(const Ostrel::Solid::CollideInfo3&)>;
// The mesh shape of a shape name; empty when there is none.
using collision_mesh_lookup = boost::function<Ostrel::Reference<Ostrel::Solid::Shape>(const char* shape_name)>;

class dynamic_collision {
public:
    struct shape_record {
        std::string name;
        int node = -1;  // -1: unbound, out of every space
        Ostrel::Reference<Ostrel::Solid::Object3> object;
        bool blocking = false;
    };
    struct sphere_record : shape_record {
        float base_radius = 1.0f;
        float radius = 0;  // of the current shape; 0 while switched off
    };
    struct mesh_record : shape_record {};
    struct contact_entry {
        std::int32_t collider = 0;
        std::uint32_t frame = 0;
        std::uint32_t bits = 0;
    };

    static constexpr std::size_t max_spheres = 20;
    static constexpr std::size_t max_meshes = 4;

    // Creates the shapes the flags ask for, in the order of collision_purposes().
    dynamic_collision(std::uint32_t flags, collision_mask_set set, cast_base* user_data,
                      const collision_mesh_lookup& meshes, const contact_handler& handler);
    ~dynamic_collision();
    dynamic_collision(const dynamic_collision&) = delete;
    dynamic_collision& operator=(const dynamic_collision&) = delete;

    // Binds the shapes to the pose and places them.
    void enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void leave();
    // Used at the next update.
    void set_transform(const Ostrel::Xfm<3, float>& transform) { m_transform = transform; }
    // Rebinds every shape to a new pose.
    void set_pose(const Ostrel::Reference<Ostrel::Pose>& pose);
    // Moves every bound shape to its node; only while entered.
    void update();
    void set_contact_handler(const contact_handler& handler);
    cast_base* get_user_data() const { return m_user_data; }
    // Forgets the contacts seen so far.
    void reset_contacts();

    const std::vector<sphere_record>& spheres() const { return m_spheres; }
    const std::vector<mesh_record>& meshes() const { return m_meshes; }

private:
    static void filter_contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);
    void bind();
    void disable(shape_record& record);
    void disable(sphere_record& sphere);
    const Ostrel::Reference<Ostrel::Solid::Space3>& space_of(const shape_record& record) const;
    void place_sphere(sphere_record& sphere, float entity_scale);
    void place_mesh(mesh_record& mesh);
    Ostrel::Reference<Ostrel::Solid::Object3> make_object(const collision_purpose& purpose,
                                                          const collision_masks& masks);

    std::array<contact_entry, 4> m_contacts{};
    std::uint32_t m_last_contact = 0;
    cast_base* m_user_data;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_body_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_trigger_space;
    Ostrel::Xfm<3, float> m_transform;
    Ostrel::Reference<Ostrel::Pose> m_pose;
    contact_handler m_handler;
    std::vector<sphere_record> m_spheres;
    std::vector<mesh_record> m_meshes;
};

// Every entity's masks; spheres only.
boost::shared_ptr<dynamic_collision> build_model_collision(std::uint32_t flags, cast_base* user_data,
                                                           const contact_handler& handler);
// The avatar's masks; spheres only.
boost::shared_ptr<dynamic_collision> build_model_collision_with_handler(std::uint32_t flags, cast_base* user_data,
                                                                        const contact_handler& handler);
// From a level node's "World collision" and "Melee collision"; meshes come from the level.
boost::shared_ptr<dynamic_collision> build_node_collision(const Ostrel::EntityData& node, entity_factory_data& factory,
                                                          cast_base* user_data, const contact_handler& handler);

}  // namespace tal

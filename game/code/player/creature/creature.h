#pragma once
// The walking body under the avatar and the walking enemies: an animation graph paired with one
// sphere in the level's body collision space. Each step configures the sphere (masks, enabled,
// slope limit, gravity) for the coming collide step, feeds it the walk displacement and advances
// the graph; the space's gravity and contacts move it, and its move callback carries the graph
// along. Flags named "next step" hold for the next step only.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Space3.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"

namespace tal {

// Made by make_creature, so that whoever holds it for a while can keep it weakly.
class creature : public boost::enable_shared_from_this<creature> {
public:
    // cos 45.5 degrees: the steepest contact that counts as ground.
    static const float slope_limit;
    // Ground whose normal's |y| is at least this bends the walk displacement along it.
    static constexpr float follow_slope = 0.71f;

    // A sphere of the radius standing on the body's origin, in no space; contacts with it lead
    // to the user data.
    creature(const boost::shared_ptr<dynamic_collision>& collision, const boost::shared_ptr<dynamic_vfx>& effects,
             const boost::shared_ptr<animation_events_handler>& handler, cast_base* user_data, float radius);
    ~creature();
    creature(const creature&) = delete;
    creature& operator=(const creature&) = delete;

    // The state the graph left in this step, or -1; out gets the body's position.
    int step(Ostrel::Matrix<1, 3, float>* out = nullptr);
    // A displacement of (x, 0, z) this step, along the ground's slope when standing on it; the
    // creature turns to face it.
    void move(float x, float z);
    // A displacement added every step until a grounded step finds it not set again.
    void set_velocity(const Ostrel::Matrix<1, 3, float>& velocity);
    // The body's velocity becomes straight up; its horizontal part is dropped.
    void jump(float v);
    bool take_jumped();

    void deactivate_step() { m_deactivate_next_step = true; }
    void any_slope_step() { m_any_slope_next_step = true; }
    void clear_body_flag_step() { m_no_gravity_next_step = true; }

    void enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                     const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void leave_world();

    const Ostrel::Matrix<1, 3, float>& position() const { return m_body->GetPosition(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& position);
    void set_basis(const Ostrel::Matrix<3, 3, float>& basis);
    void set_transform(const Ostrel::Xfm<3, float>& transform);
    float scale() const { return m_scale; }
    // Resizes the body to a sphere of radius s x 0.5, whatever radius it was made with.
    void set_scale(float s);
    // Whether the body has a ground contact no steeper than its slope limit.
    bool grounded() const;

    const boost::shared_ptr<tal::anim_graph>& anim_graph() const { return m_graph; }
    Ostrel::Reference<Ostrel::Solid::Object3>* body() { return &m_body; }
    tal::particle_system* particle_system() const;
    const Ostrel::Reference<Ostrel::ProcessSpace>& process_space() const { return m_process_space; }
    const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() const { return m_visible_space; }
    const Ostrel::Reference<Ostrel::Solid::Space3>& collision_space() const { return m_collision_space; }
    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() const { return m_trigger_space; }

    // The body's move callback: the graph follows wherever the space put the body.
    static void on_body_moved(void* self, const Ostrel::Matrix<1, 3, float>& position);

    std::uint32_t collide_mask = 3;
    std::uint32_t category_mask = 2;
    // Bits left out of the masks for the next step only.
    std::uint32_t collide_mask_off_next_step = 0;
    std::uint32_t category_mask_off_next_step = 0;

private:
    void face(float x, float z);

    boost::shared_ptr<tal::anim_graph> m_graph;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    Ostrel::Matrix<1, 3, float> m_walk_velocity{};
    float m_scale = 1.0f;
    float m_facing_x = 1.0f;
    float m_facing_z = 1.0f;
    bool m_deactivate_next_step = false;
    bool m_any_slope_next_step = false;
    bool m_no_gravity_next_step = false;
    bool m_was_grounded = false;
    bool m_velocity_set = false;
    bool m_jumped = false;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_collision_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_trigger_space;
};

// The avatar passes radius 0.5.
boost::shared_ptr<creature> make_creature(const boost::shared_ptr<dynamic_collision>& collision,
                                          const boost::shared_ptr<dynamic_vfx>& effects,
                                          const boost::shared_ptr<animation_events_handler>& handler,
                                          cast_base* user_data, float radius);

}  // namespace tal

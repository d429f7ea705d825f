#pragma once
// The frame of the walking enemies: a walking body of radius 0.5 that carries the enemy's model,
// the model's collision shapes of the enemy's kinds with one contact handler, a process that runs
// the enemy's update once a frame, and a state machine over the body's animation graph. The enemy
// is in the level only while the locality control has it there; contacts lead back to it through
// its tal::cast_base, and it leaves through its owner (tal::mortal). A class of enemy derives
// from it, names its kind, gives its states and rules, and ends with its create function.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "player/creature/creature.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class animation_events_handler;

struct enemy_kind {
    const char* type_name;
    float view_radius;
    // The kinds of model shapes it carries (enemy_shapes.h).
    std::uint32_t shapes;
    const char* model_name;
};

class walking_enemy : public cast_base, public collider, public mortal, public local {
public:
    static constexpr float body_radius = 0.5f;

    walking_enemy(const walking_enemy&) = delete;
    walking_enemy& operator=(const walking_enemy&) = delete;

    std::string type_name() const override { return m_type_name; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    tal::creature& body() const { return *m_body; }
    tal::anim_graph& graph() const { return *m_body->anim_graph(); }
    int state() const { return graph().state(); }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_model; }
    float body_mass() const { return (*m_body->body())->mass; }

protected:
    // The body stands at the transform; the graph is not configured yet.
    walking_enemy(const enemy_kind& kind, const boost::shared_ptr<animation_events_handler>& handler, int id,
                  const Ostrel::Xfm<3, float>& transform);
    ~walking_enemy();

    // The model's animation of the name, looked up in its resource; an empty clip when it has none.
    Ostrel::Reference<Ostrel::Animation> clip(const char* name) const;
    // The enemy's states: the chooser and the state-entered callback get the context.
    void configure_states(void* context, transition_chooser chooser, state_entered_callback entered);
    void set_body_mass(float mass) { (*m_body->body())->SetMass(mass); }

    // For enemies that show themselves later: the process runs and the level's spaces are kept,
    // while the body waits out of the level until show_body puts it there.
    void enter_process_only(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                            Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void show_body();
    // Out of the level again; the spaces stay kept.
    void hide_body() { m_body->leave_world(); }
    bool process_attached() const { return m_process.Space() != nullptr; }

    // Once a frame while in the level.
    virtual void update() = 0;
    // Each contact of the model's shapes, as their contact filter passes it.
    virtual void on_contact(const Ostrel::Solid::CollideInfo3& contact) = 0;
    // Each contact of the walking body with something not its own.
    virtual void on_body_contact(const Ostrel::Solid::CollideInfo3&) {}

private:
    static void run(void* self) { static_cast<walking_enemy*>(self)->update(); }
    static void body_contact(void* self, const Ostrel::Solid::CollideInfo3& contact);

    std::string m_type_name;
    boost::shared_ptr<tal::creature> m_body;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::ProcessSpace> m_kept_process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_kept_visible_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_kept_body_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_kept_trigger_space;
};

}  // namespace tal

#pragma once
// The stage every character preview of the menus stands on: a node of the screen's draw tree
// that draws posed 3-D models with a camera of its own, an idle clip playing on a rig, and the
// angle of the turntable that the screens turn while a turn input is held. What is drawn is the
// preview's own (draw_models); the store models that supply rigs and clips are never drawn.

#include <boost/function.hpp>
#include <cstdint>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/View/View.h"
#include "Ui/Scene/Scene.h"
#include "Ui/Visible/Visible.h"
#include "Win/Math/Xfm.h"

namespace tal {

class save_game_data;

using preview_point = Ostrel::Matrix<1, 3, float>;

// The store sets its clip to the idle time; the other screens set it a hair earlier (never below
// 0), so that the clip's last frame is never sampled as the first.
enum class idle_clock { exact, nudged };

class turntable : public Ostrel::Ui::Visible {
public:
    static constexpr float time_step = 1.0f / 60.0f;
    static constexpr float turn_step = 0.07f;

    // Holds "Char_Creation.model" and steps in the scene's processes; the view's aspect is the
    // window's now. Not yet in a draw tree: attach() puts it there.
    turntable(Ostrel::Ui::Scene& scene, const preview_point& position, const preview_point& camera, idle_clock clock);
    ~turntable() override;

    // Under the parent, drawn by draw_models.
    void attach(Ostrel::Ui::Visible* parent);
    // A new instance of the clip on the rig at time 0; the clock restarts with the clip's length.
    // A store model without the clip has none: its clock stays at 0.
    void play_idle(const Ostrel::Reference<Ostrel::Animation>& idle, const Ostrel::Reference<Ostrel::Rig>& rig);
    // One frame of the idle clock.
    void idle_step();

    float angle() const { return m_angle; }
    float idle_time() const { return m_time; }
    float idle_duration() const { return m_duration; }
    const Ostrel::Reference<Ostrel::AnimationInstance>& instance() const { return m_instance; }
    const Ostrel::Xfm<3, float>& turned_transform() const { return m_turned; }
    const Ostrel::View& view() const { return m_view; }

    friend void turntable_step(turntable& preview, bool right);

protected:
    // Every model drawn, posed with the idle pose, in the turned transform.
    virtual void draw_models(const Ostrel::Reference<Ostrel::Pose>& pose) = 0;

private:
    static void draw(void* self);
    static void step(void* self);

    idle_clock m_clock;
    Ostrel::Reference<Ostrel::Model> m_stage;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Reference<Ostrel::AnimationInstance> m_instance;
    Ostrel::Process m_process;
    Ostrel::Xfm<3, float> m_turned;
    Ostrel::Xfm<3, float> m_base;
    Ostrel::View m_view;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    float m_angle = 0.0f;
};

// One frame of turning: right (the right trigger or R) or left.
void turntable_step(turntable& preview, bool right);

// The first model of the data file, driven by the rig from now on.
Ostrel::Reference<Ostrel::Model> load_rigged_model(const char* name, const Ostrel::Reference<Ostrel::Rig>& rig);
// The store model's "Idle" clip, or null when it has none.
Ostrel::Reference<Ostrel::Animation> idle_clip(const Ostrel::Model& store_model);
// Every fragment's diffuse layer becomes the texture on white, wrapping both ways.
void put_skin_on(const Ostrel::Model& model, const Ostrel::Reference<Ostrel::Texture>& skin);
// The clothes the slot has equipped: category 0 to 5 and each item of it in order.
void for_each_worn_clothing(const save_game_data* slot, const boost::function<void(int category, int item)>& function);
// Whether the slot has body part i of the species equipped.
bool body_part_equipped(const save_game_data* slot, int species, int part);

}  // namespace tal

#pragma once
// The animated model behind a front-end screen: a node of the UI draw tree that draws the model
// with a camera and projection of its own, and a process of the UI scene that loops the model's
// "Idle" clip. The clip's clock is shared by every background model and never reset, so the model
// moves on without a jump from one screen to the next.

#include <boost/shared_ptr.hpp>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/View/View.h"
#include "Ui/Scene/Scene.h"
#include "Ui/Visible/Visible.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace tal {

// Seconds into the idle clip of every background model; each live model advances it by a
// sixtieth of a second per scene update.
float& bkg_idle_time();

class BkgUiModel {
public:
    BkgUiModel(const char* model_name, Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
               const Ostrel::Matrix<1, 3, float>& model_position, const Ostrel::Matrix<1, 3, float>& camera_position);
    BkgUiModel(const BkgUiModel&) = delete;
    BkgUiModel& operator=(const BkgUiModel&) = delete;

    const Ostrel::View& view() const { return m_view; }
    // 0 for a model without an "Idle" clip, which is drawn at rest.
    float idle_duration() const { return m_duration; }
    // The time the pose is drawn at.
    float pose_time() const;

private:
    static void frame_step(void* self);
    static void draw_step(void* self);
    // For the window's current size; a window without area keeps the last projection.
    void make_projection();

    Ostrel::Ui::Visible m_node;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Reference<Ostrel::AnimationInstance> m_instance;
    Ostrel::Process m_process;
    Ostrel::Xfm<3, float> m_transform;
    Ostrel::View m_view;
    float m_duration = 0.0f;
    float m_width = 0.0f;
};

// Attached under the parent node (the screens give layer 0's root, before their dialog, so that
// it draws under it); releasing the pointer takes the node out of the tree and the process out of
// the scene.
boost::shared_ptr<BkgUiModel> make_bkg_ui_model(const char* model_name, Ostrel::Ui::Scene& scene,
                                                Ostrel::Ui::Visible& parent,
                                                const Ostrel::Matrix<1, 3, float>& model_position,
                                                const Ostrel::Matrix<1, 3, float>& camera_position);

}  // namespace tal

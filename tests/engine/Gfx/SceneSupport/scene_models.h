#pragma once
// A thread context over the recording backend and the data file "scene.model" with the models
// below, all triangles in the z = 0 plane around the origin unless said otherwise:
// - kSolid: one opaque fragment;
// - kGlass: one translucent fragment;
// - kMixed: an opaque fragment around (-1, 0, 0) and a translucent one around (1, 0, 0);
// - kSkinned: one opaque fragment skinned to a two-bone rig;
// - kUnrigged: the skinned mesh without a rig;
// - kEmpty: a mesh without vertices.
// Frame() submits what the thread recorded and returns the draws in the order they reached the
// device, as the translations of their model transforms.

#include <memory>
#include <ostream>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/View/View.h"
#include "Gx/Context/ThreadContext.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "d3d11/recording.h"
#include "support/data_folder.h"

namespace testsupport {

// A view from the camera with a 45-degree, 16:9 perspective from 0.5 to 2000 units.
Ostrel::View CameraView(const Ostrel::Xfm<3, float>& camera);
// A camera at the eye looking at the target.
Ostrel::Xfm<3, float> LookingAt(const Ostrel::Matrix<1, 3, float>& eye, const Ostrel::Matrix<1, 3, float>& target);

class SceneModels {
public:
    enum Index { kSolid, kGlass, kMixed, kSkinned, kUnrigged, kEmpty };

    SceneModels();
    ~SceneModels();
    SceneModels(const SceneModels&) = delete;
    SceneModels& operator=(const SceneModels&) = delete;

    Ostrel::Reference<Ostrel::Model> Get(Index index) const;
    std::vector<Ostrel::Matrix<1, 3, float>> Frame();

private:
    DataFolder m_data{"scene_models"};
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
    std::vector<Ostrel::Matrix<1, 3, float>> m_draws;
};

}  // namespace testsupport

namespace Ostrel {
inline void PrintTo(const Matrix<1, 3, float>& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace Ostrel

/*
 * Builds the level's services and advances them together, with the view as the link: look_at()
 * sets its camera, step() updates it for the locality control, and draw() gives it to the sorter.
 */
#include "game/world/level_rig/level_rig.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float frame_seconds = 1.0f / 60.0f;

}  // namespace

// Clip z runs from 0 at the near plane to -w at the far one.
Ostrel::Matrix<4, 4, float> game_perspective()
{
    constexpr float near_plane = 0.5f, far_plane = 1000.0f, aspect = 16.0f / 9.0f;
    const float c = 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f);
    Ostrel::Matrix<4, 4, float> m = {};
    m.m[0][0] = c / aspect;
    m.m[1][1] = c;
    // Worked at z = -1000: w is 1000 and clip z is about -1000.5 + 0.5 = -1000, thus -w.
    m.m[2][2] = far_plane / (far_plane - near_plane);
    m.m[2][3] = -1.0f;
    m.m[3][2] = near_plane * far_plane / (far_plane - near_plane);
    return m;
}

level_rig::level_rig()
{
    bodies->SetGravity({0, -30, 0});
    view.SetProjection(game_perspective());
    view.Update();
}

void level_rig::step()
{
    owner.start_frame();
    particles->update();
    global_processes->Update();
    entity_processes->Update();
    uv_scroll->update();
    bodies->Step(frame_seconds);
    triggers->Step(frame_seconds);
    events->update();
    view.Update();
    // Comes after the processes, so an entity let in here is first processed in the next step.
    locality->update(view, entity_processes, visibles, bodies, triggers);
    // Counted last: a draw after the first step sees frame 1.
    ++m_frame;
}

void level_rig::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        step();
}

void level_rig::draw()
{
    sorter->SetView(view);
    visibles->Draw(sorter);
    sorter->Flush();
}

void level_rig::look_at(const Ostrel::Matrix<1, 3, float>& eye, const Ostrel::Matrix<1, 3, float>& target)
{
    Ostrel::Xfm<3, float> camera;
    view.SetCamera(camera.LookAt(eye, target));
}

/*
 * Plays one effect of a particle bank over and over. The bank is added, then loaded, and then the
 * effect is created by name; a null emitter ends the mode with an error before the loop. Each
 * frame restarts the emitter if it has finished, steps it and the system, and draws it between
 * setting and restoring the camera.
 */
#include <memory>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Modes.h"
#include "ParticleSystem/System/qpParticleSystem.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace viewer {

namespace {

// A fixed step, so the effect's time follows the frames drawn: 60 of them make one second, however
// long they took.
constexpr float kFrame = 1.0f / 60.0f;

// Looks down -z at the origin from 450 units away, with room above it for rising particles.
void SetEffectCamera()
{
    Ostrel::Gx::PushProjectionMatrix();
    Ostrel::Gx::SetProjectionMatrix(Ostrel::Gx::MakePerspective(10.0f, 5000.0f, 1.0f, 16.0f / 9.0f));
    Ostrel::Gx::PushViewXfm();
    Ostrel::Xfm<3, float> view;
    view.Identity();
    view.t = {0.0f, -60.0f, -450.0f};
    Ostrel::Gx::SetViewXfm(view);
}

// Pops in the reverse order of SetEffectCamera's pushes; the two must be called in pairs, or the
// matrix stacks grow every frame.
void RestoreCamera()
{
    Ostrel::Gx::PopViewXfm();
    Ostrel::Gx::PopProjectionMatrix();
}

}  // namespace

void ShowParticles(const std::string& bank, const std::string& effect)
{
    OpenWindow("Particle viewer - " + bank + " " + effect);
    Ostrel::qpParticleSystem system;
    system.AddEffectFile(bank.c_str());
    system.LoadEffectFiles();
    const std::unique_ptr<Ostrel::qpParticleEmitterBase> emitter = system.CreateEffect(effect.c_str());
    if (!emitter)
        Ostrel::ThrowFormat("Particle bank \"%s\" has no effect \"%s\"", bank.c_str(), effect.c_str());
    g_started = true;
    for (;;) {
        Ostrel::Gx::ClearRenderTarget(0x101820);
        if (emitter->IsFinished())
            emitter->Activate(true);
        emitter->Tick(kFrame);
        system.Update(kFrame);
        SetEffectCamera();
        emitter->Draw();
        RestoreCamera();
        DrawStatusLine(
            Ostrel::FormatString("%s  %s  %d particles", bank.c_str(), effect.c_str(), emitter->LiveParticleCount()));
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer

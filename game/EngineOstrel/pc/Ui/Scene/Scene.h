#pragma once
// UI scenes: the skeleton of every screen. A scene owns a process space that runs its controls'
// per-frame processes, two draw trees (layer 0, which the scene draws, and layer 1, which only
// whoever attaches to it draws) and the UI objects created in it, which it deletes when asked
// to (DeleteLater, at its next update) and when it is destroyed. Game thread only.

#include <cstdint>

#include "Gfx/Process/Process.h"
#include "Ui/Visible/Visible.h"

namespace Ostrel::Ui {

class Scene;
struct Scene_impl;

// The root of the UI object classes: linked into its scene's object list while it lives.
class Object {
public:
    explicit Object(Scene& scene);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Scene& GetScene() const;
    // Queues the object for deletion at the scene's next update (or the scene's destruction),
    // unless it is queued already.
    void DeleteLater();
    bool IsQueuedForDeletion() const { return m_queued; }
    // The scene's next object in creation order, queued ones included; null for the newest.
    Object* NextInScene() const { return m_next; }

private:
    friend class Scene;
    friend struct Scene_impl;

    Scene_impl* m_scene;
    Object* m_previous = nullptr;
    Object* m_next = nullptr;
    Object* m_queuePrevious = nullptr;
    Object* m_queueNext = nullptr;
    bool m_queued = false;
};

class Scene {
public:
    Scene();
    // Deletes the queued objects, then those left in the object list, newest last.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Reference<ProcessSpace>& Processes() const;
    // Layer 0 or 1; any other index throws.
    const Reference<VisibleTree>& Layer(int index) const;
    std::uint32_t ObjectCount() const;
    // The oldest object of the scene, or null; NextInScene walks on from it.
    Object* FirstObject() const;

    // Runs the processes once, then deletes the queued objects.
    void Update();
    // Centred pixel projection, clear to black and depth 1, layer 0.
    void Draw();

private:
    friend class Object;
    Scene_impl* m_body;
};

// Closes the screen transition and runs the scene (update, draw, end of frame) until the
// transition is closed; returns at once when it is closed already.
void RunUntilClosed(Scene& scene);

}  // namespace Ostrel::Ui

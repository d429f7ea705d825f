/*
 * Runs a UI scene: its processes, its draw layers and the lifetime of its objects. Objects link
 * themselves into the scene's list when constructed and unlink when destroyed, while DeleteLater
 * puts them on a second list that Update empties after the processes have run. Both lists thread
 * through the objects themselves, so neither allocates.
 */
#include "Ui/Scene/Scene.h"

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Ui {

struct Scene_impl {
    explicit Scene_impl(Scene& owner) : owner(owner) {}

    void Link(Object& object)
    {
        object.m_previous = objectsLast;
        (objectsLast != nullptr ? objectsLast->m_next : objectsFirst) = &object;
        objectsLast = &object;
        ++objectCount;
    }

    // Also takes the object off the deletion queue, so a queued object may be deleted directly
    // without leaving a dangling entry.
    void Unlink(Object& object)
    {
        (object.m_previous != nullptr ? object.m_previous->m_next : objectsFirst) = object.m_next;
        (object.m_next != nullptr ? object.m_next->m_previous : objectsLast) = object.m_previous;
        --objectCount;
        if (object.m_queued) {
            (object.m_queuePrevious != nullptr ? object.m_queuePrevious->m_queueNext : queueFirst) = object.m_queueNext;
            (object.m_queueNext != nullptr ? object.m_queueNext->m_queuePrevious : queueLast) = object.m_queuePrevious;
        }
    }

    void Queue(Object& object)
    {
        object.m_queued = true;
        object.m_queuePrevious = queueLast;
        (queueLast != nullptr ? queueLast->m_queueNext : queueFirst) = &object;
        queueLast = &object;
    }

    // The loop advances because ~Object unlinks the head. Reading the head afresh each time also
    // covers objects that a destructor queues or deletes.
    void DeleteQueued()
    {
        while (queueFirst != nullptr)
            delete queueFirst;
    }

    Scene& owner;
    Reference<ProcessSpace> processes = ProcessSpace::Create();
    Reference<VisibleTree> layers[2] = {VisibleTree::Create(), VisibleTree::Create()};
    Object* objectsFirst = nullptr;
    Object* objectsLast = nullptr;
    std::uint32_t objectCount = 0;
    Object* queueFirst = nullptr;
    Object* queueLast = nullptr;
};

Object::Object(Scene& scene) : m_scene(scene.m_body)
{
    m_scene->Link(*this);
}

Object::~Object()
{
    m_scene->Unlink(*this);
}

Scene& Object::GetScene() const
{
    return m_scene->owner;
}

void Object::DeleteLater()
{
    if (!m_queued)
        m_scene->Queue(*this);
}

Scene::Scene() : m_body(OSTREL_NEW Scene_impl(*this)) {}

Scene::~Scene()
{
    m_body->DeleteQueued();
    while (m_body->objectsFirst != nullptr)
        delete m_body->objectsFirst;
    // Must come last: every ~Object reaches the lists through this body.
    delete m_body;
}

const Reference<ProcessSpace>& Scene::Processes() const
{
    return m_body->processes;
}

const Reference<VisibleTree>& Scene::Layer(int index) const
{
    if (index != 0 && index != 1)
        ThrowFormat("Ui::Scene::Layer() - there is no layer %d (0 or 1)", index);
    return m_body->layers[index];
}

std::uint32_t Scene::ObjectCount() const
{
    return m_body->objectCount;
}

Object* Scene::FirstObject() const
{
    return m_body->objectsFirst;
}

void Scene::Update()
{
    m_body->processes->Update();
    // Deleting after the processes lets one of them call DeleteLater on an object that is still in
    // use during the same update.
    m_body->DeleteQueued();
}

void Scene::Draw()
{
    Gx::SetPixelProjection();
    Gx::ClearRenderTarget(0x000000);
    m_body->layers[0]->Draw();
}

void RunUntilClosed(Scene& scene)
{
    // Only starts the closing; the loop keeps updating and drawing frames until the transition
    // reports that it is closed.
    Transition::Close();
    while (!Transition::IsClosed()) {
        scene.Update();
        scene.Draw();
        AdvanceFrame();
    }
}

}  // namespace Ostrel::Ui

/*
 * Walks a target in and out of a camera control sphere and checks when its callbacks run and when
 * it leaves its level. The fixture gives the sphere to a level owner and puts it in the locality,
 * and each frame moves the target before the processes run, so the sphere sees the new position in
 * that same frame. Both callbacks append to one log, and the tests compare its whole content, so a
 * repeated or misordered call fails. The level is left in two ways: after the first exit of a
 * first-time-only sphere, and once the target is gone.
 */
#include "player/camera/camera_control_sphere.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#include "Gfx/Process/Process.h"
#include "game/world/support/level_owner.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// The sphere enters only the process space; the other spaces are handles that are never
// destroyed, as their types are not defined here.
template <class T>
Ostrel::Reference<T>& unused_space()
{
    // The handle is built by placement new in raw static bytes, and only a pointer to it is a
    // static object, so no destructor is registered for program end. Each T gets one handle,
    // shared by every call.
    alignas(Ostrel::Reference<T>) static unsigned char storage[sizeof(Ostrel::Reference<T>)];
    static Ostrel::Reference<T>* const handle = new (storage) Ostrel::Reference<T>();
    return *handle;
}

class walking_target : public tal::target {
public:
    bool targetable() const override { return true; }
    vec3 position() const override { return at; }
    Ostrel::Xfm<3, float> transform() const override
    {
        Ostrel::Xfm<3, float> placement;
        placement.Identity();
        placement.t = at;
        return placement;
    }
    float health() const override { return 100.0f; }

    // Starts 9 from the sphere's centre at (1, 0, 0), well outside its radius of 2.
    vec3 at = {10.0f, 0.0f, 0.0f};
};

// A sphere of radius 2 at (1, 0, 0), kept by a level owner and in the locality, with its target
// walking about; it writes "enter" and "exit" into a log.
class CameraControlSphere : public testing::Test {
protected:
    void make(bool first_time_only)
    {
        sphere = tal::make_camera_control_sphere(
            first_time_only, target, {1.0f, 0.0f, 0.0f}, 2.0f, [this] { log.push_back("enter"); },
            [this] { log.push_back("exit"); });
        owner.add(sphere);
        sphere->enter_locality(processes, visibles, bodies, triggers);
    }

    // One frame of the level: released entities go, then the processes run.
    void frame_at(const vec3& at)
    {
        // The target moves first: a process run before this would still judge the last frame's
        // position.
        target->at = at;
        owner.start_frame();
        processes->Update();
    }

    level_owner owner;
    boost::shared_ptr<walking_target> target = boost::make_shared<walking_target>();
    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3>& visibles = unused_space<Ostrel::VisibleSpace3>();
    Ostrel::Reference<Ostrel::Solid::Space3>& bodies = unused_space<Ostrel::Solid::Space3>();
    Ostrel::Reference<Ostrel::Solid::Space3>& triggers = bodies;
    boost::shared_ptr<tal::camera_control_sphere> sphere;
    std::vector<std::string> log;
};

TEST_F(CameraControlSphere, IsALocalEntityCentredOnItsSphere)
{
    make(false);
    EXPECT_EQ(sphere->type_name(), "camera_control_sphere");
    EXPECT_EQ(sphere->position, (vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sphere->view_radius, 2.0f);
    EXPECT_EQ(sphere->height_limit, 19.0f);
    EXPECT_EQ(processes->ProcessCount(), 1u);
    sphere->leave_locality();
    EXPECT_EQ(processes->ProcessCount(), 0u);
}

TEST_F(CameraControlSphere, CallsEnterAndExitAsTheTargetCrossesItsSurface)
{
    struct step {
        vec3 at;
        bool inside;
        std::vector<std::string> log;
    };
    // Each log is the whole history up to that step. (2, 1, 0) is about 1.41 from the centre, so
    // inside; the next step stays inside and must not add a second "enter".
    const std::vector<step> walk = {
        {{10.0f, 0.0f, 0.0f}, false, {}},
        {{2.0f, 1.0f, 0.0f}, true, {"enter"}},
        {{1.0f, 0.0f, 0.0f}, true, {"enter"}},
        {{3.0f, 0.0f, 0.0f}, false, {"enter", "exit"}},  // exactly on the surface counts as outside
        {{1.0f, 0.0f, 1.99f}, true, {"enter", "exit", "enter"}},
        {{1.0f, -5.0f, 0.0f}, false, {"enter", "exit", "enter", "exit"}},
    };
    make(false);
    for (const step& s : walk) {
        frame_at(s.at);
        EXPECT_EQ(sphere->inside(), s.inside) << s.at.x << ", " << s.at.y << ", " << s.at.z;
        EXPECT_EQ(log, s.log) << s.at.x << ", " << s.at.y << ", " << s.at.z;
    }
    EXPECT_TRUE(owner.keeps(sphere.get()));
}

TEST_F(CameraControlSphere, OutOfTheLocalityItDoesNotWatch)
{
    make(false);
    sphere->leave_locality();
    frame_at({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(log.empty());
    // The target has not moved since the last frame, so the "enter" comes from watching again.
    sphere->enter_locality(processes, visibles, bodies, triggers);
    frame_at({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(log, std::vector<std::string>{"enter"});
}

TEST_F(CameraControlSphere, FirstTimeOnlyLeavesTheLevelAfterTheFirstExit)
{
    make(true);
    const boost::weak_ptr<tal::camera_control_sphere> watch = sphere;
    const tal::mortal* kept = sphere.get();
    // The fixture's pointer has to go, or the weak pointer below could not expire. The raw pointer
    // serves only to ask the owner about it.
    sphere.reset();
    frame_at({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(owner.keeps(kept));
    frame_at({10.0f, 0.0f, 0.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_FALSE(owner.keeps(kept));
    // The target is back inside, yet the log must stay at two entries, since the sphere is gone by
    // then.
    frame_at({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(processes->ProcessCount(), 0u);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CameraControlSphere, LeavesTheLevelOnceItsTargetIsGone)
{
    make(false);
    frame_at({1.0f, 0.0f, 0.0f});
    const tal::mortal* kept = sphere.get();
    // This works only because the sphere does not keep its target alive. The frame's two halves
    // are then called by hand, as frame_at writes through the target pointer.
    target.reset();
    owner.start_frame();
    processes->Update();
    EXPECT_FALSE(owner.keeps(kept));
    EXPECT_EQ(log, std::vector<std::string>{"enter"}) << "no exit for a target that is gone";
}

}  // namespace

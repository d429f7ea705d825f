// Following emitters in a level rig with a kit-made bank: the effect goes into the level with the
// locality control, follows its point each frame, and the emitter leaves its owner when its point
// is gone or its effect is over.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <memory>
#include <string>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "game/world/level_rig/spark_banks.h"
#include "support/data_folder.h"
#include "world/following_emitter/following_emitter.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

struct walker : tal::point {
    vec3 at{0, 0, 0};
    vec3 position() const override { return at; }
};

class FollowingEmitter : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        write_spark_banks(data, "trail", 2.0f);
        new_level();
    }
    void TearDown() override
    {
        effect.reset();
        rig.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // A level whose camera sees the origin, with a point to follow there.
    void new_level()
    {
        effect.reset();
        rig = std::make_unique<level_rig>();
        rig->particles->load_banks();
        rig->look_at({0, 5, 30}, {0, 0, 0});
        target = boost::make_shared<walker>();
    }

    // Made, handed to the owner and registered, as the adapters do.
    boost::weak_ptr<tal::following_emitter> follow(const char* effect_name)
    {
        effect = tal::make_particle_emitter(rig->particles, effect_name);
        const auto emitter = tal::make_following_emitter(effect, target);
        rig->owner.add(emitter);
        rig->locality->register_local(emitter);
        return emitter;
    }

    testsupport::DataFolder data{"following_emitter_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
    boost::shared_ptr<walker> target;
    boost::shared_ptr<tal::particle_emitter> effect;
};

TEST_F(FollowingEmitter, FollowsItsPointWhileInTheLevel)
{
    target->at = {1, 2, 3};
    const auto emitter = follow("trail").lock();
    EXPECT_EQ(emitter->type_name(), "following_emitter");
    EXPECT_EQ(emitter->position, (vec3{1, 2, 3}));
    EXPECT_EQ(emitter->view_radius, 1.0f);
    EXPECT_EQ(emitter->height_limit, 19.0f);
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u);

    rig->step();  // entered after the processes ran
    EXPECT_EQ(rig->visibles->VisibleCount(), 1u);
    EXPECT_EQ(rig->entity_processes->ProcessCount(), 1u);
    target->at = {2, 0, -1};
    rig->step();
    EXPECT_EQ(emitter->position, (vec3{2, 0, -1}));
    EXPECT_EQ(effect->transform().t, (vec3{2, 0, -1}));
    EXPECT_EQ(effect->visible().GetTransform().t, (vec3{2, 0, -1}));
    EXPECT_FALSE(effect->is_done());
    rig->draw();

    rig->look_at({0, 5, 30}, {0, 5, 60});  // away
    rig->step();
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u);
    EXPECT_EQ(rig->entity_processes->ProcessCount(), 0u);
    target->at = {9, 9, 9};
    rig->step();
    EXPECT_EQ(effect->transform().t, (vec3{2, 0, -1})) << "out of the level it stands still";
}

TEST_F(FollowingEmitter, LeavesWhenItsPointIsGoneOrItsEffectIsOver)
{
    struct leave_case {
        const char* effect;
        bool point_goes;
        int lives_frames;  // stepped frames before it is released; 0: still living after 30
    };
    const leave_case cases[] = {
        {"trail", true, 3},            // with live sparks still
        {"No_Such_Effect", false, 3},  // over at once
        {"trail", false, 0},
    };
    for (const leave_case& c : cases) {
        SCOPED_TRACE(c.effect + std::string(c.point_goes ? ", point gone" : ""));
        new_level();
        const boost::weak_ptr<tal::following_emitter> emitter = follow(c.effect);
        rig->step();
        if (c.point_goes)
            target.reset();
        rig->step();  // its first update: it leaves its owner
        if (c.lives_frames == 0) {
            rig->step(30);
            EXPECT_FALSE(emitter.expired());
        } else {
            EXPECT_EQ(rig->owner.living_count(), 0u);
            EXPECT_EQ(effect->is_done(), !c.point_goes);
            rig->step();
            EXPECT_TRUE(emitter.expired());
            EXPECT_EQ(rig->frame(), unsigned(c.lives_frames));
            EXPECT_EQ(rig->entity_processes->ProcessCount(), 0u);
        }
    }
}

TEST_F(FollowingEmitter, APointThatIsGoneAlreadyThrows)
{
    const auto effect = tal::make_particle_emitter(rig->particles, "trail");
    boost::weak_ptr<tal::point> gone = target;
    target.reset();
    EXPECT_THROW(tal::make_following_emitter(effect, gone), boost::bad_weak_ptr);
}

}  // namespace

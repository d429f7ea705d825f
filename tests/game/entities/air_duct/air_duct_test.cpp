// Air ducts in a level rig: each vent hands its toucher the trip to the other, is as large as its
// node's scale, shows the vortex of its kind, and is switched with its twin, in view or not.

#include "entities/air_duct/air_duct.h"

#include <gtest/gtest.h>

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "game/world/level_rig/spark_banks.h"
#include "support/data_folder.h"
#include "world/level_names/reaction_kinds.h"

namespace {

// Puts the same scale on the three diagonal entries of the basis, so the node is scaled evenly and
// not turned. The fixture's vents are at x 0 with scale 2 and at x 3 with scale 1.
Ostrel::Xfm<3, float> vent_at(float x, float scale)
{
    Ostrel::Xfm<3, float> transform = Ostrel::Xfm<3, float>().Identity();
    for (int i = 0; i < 3; ++i)
        transform.basis.m[i][i] = scale;
    transform.t = {x, 0, 0};
    return transform;
}

// Builds one duct with two unlike vents inside a level rig that draws into a recorder. The order
// matters: the backend is installed before the context is made, and the spark bank is written
// before load_banks reads it. The camera is aimed at the vents before the first step, so the tests
// begin with both in view.
class AirDuct : public testing::Test {
protected:
    AirDuct()
    {
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        // Only the upright vortex exists: the level's banks lack the other.
        write_spark_banks(data, "Full_Area91_Vent_Vortex", 1.0f);
        rig = std::make_unique<level_rig>();
        rig->particles->load_banks();
        rig->look_at({0, 3, 12}, {0, 0, 0});
        duct = tal::make_air_duct(4, vent_at(0, 2), true, 5, vent_at(3, 1), false, rig->particles);
        rig->owner.add(duct);
        // Each end is registered by itself, in addition to the duct being owned as a whole.
        rig->locality->register_local(duct->first_end());
        rig->locality->register_local(duct->second_end());
        rig->step();
    }

    ~AirDuct() override
    {
        // Taken down in reverse: the duct before the rig whose spaces it uses, and the backend
        // last, once the context is gone.
        duct.reset();
        rig.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    testsupport::DataFolder data{"air_duct_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
    boost::shared_ptr<tal::air_duct> duct;
};

TEST_F(AirDuct, EachVentSendsItsToucherToTheOther)
{
    // The two arrays run in step, and 1 - i picks the opposite vent: 1 for 0 and 0 for 1.
    const tal::duct_end* ends[] = {&duct->first(), &duct->second()};
    const float radii[] = {2.0f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const tal::duct_end& end = *ends[i];
        const tal::duct_end& other = *ends[1 - i];
        EXPECT_EQ(end.type_name(), "duct_end");
        const tal::reaction offer = end.reaction();
        EXPECT_NE(offer.strength_for(tal::reaction_kind::duct), 0.0f);
        // The offer's first transform is the touched vent and its second the destination: x goes
        // from 0 to 3 for the first vent and from 3 to 0 for the second.
        EXPECT_EQ(offer.first.t.x, end.position.x);
        EXPECT_EQ(offer.second.t.x, other.position.x);
        EXPECT_EQ(offer.first.basis.m[0][0], radii[i]) << "the trip keeps the node's scale";
        EXPECT_EQ(end.body()->shape->sphere.radius, radii[i]);
        EXPECT_EQ(end.body()->basis.m[0][0], 1.0f) << "the sphere's frame is unscaled";
        EXPECT_EQ(end.body()->GetSpace().Get(), rig->triggers.Get());
        EXPECT_EQ(end.body()->categoryMask, 0x80u);
        EXPECT_EQ(end.body()->collideMask, 0u);
    }
    EXPECT_FALSE(duct->first().vortex().is_done()) << "a vertical vent swirls upright";
    EXPECT_TRUE(duct->second().vortex().is_done()) << "the other kind is not in the banks";
    EXPECT_EQ(duct->first().vortex().visible().Space(), rig->visibles.Get());
}

TEST_F(AirDuct, IsSwitchedAsAPairInViewOrNot)
{
    duct->disable();
    for (const tal::duct_end* end : {&duct->first(), &duct->second()}) {
        EXPECT_FALSE(end->enabled());
        // A disabled vent is taken out of its spaces altogether, body and vortex alike.
        EXPECT_EQ(end->body()->GetSpace().Get(), nullptr);
        EXPECT_EQ(end->vortex().visible().Space(), nullptr);
    }

    // From z -30 the camera faces further down to -60, which leaves the vents at z 0 behind it.
    // The step after each camera move lets the rig act on the new view.
    rig->look_at({0, 5, -30}, {0, 0, -60});
    rig->step();
    rig->look_at({0, 3, 12}, {0, 0, 0});
    rig->step();
    EXPECT_EQ(duct->first().body()->GetSpace().Get(), nullptr) << "dark after coming back into view";
    EXPECT_EQ(duct->first().vortex().visible().Space(), nullptr);

    rig->look_at({0, 5, -30}, {0, 0, -60});
    rig->step();
    // Switched on while out of view: the vents must remember it and enter their spaces only after
    // the camera has returned and a frame has run.
    duct->enable();
    EXPECT_EQ(duct->first().body()->GetSpace().Get(), nullptr) << "nothing shows out of view";
    rig->look_at({0, 3, 12}, {0, 0, 0});
    rig->step();
    for (const tal::duct_end* end : {&duct->first(), &duct->second()}) {
        EXPECT_TRUE(end->enabled());
        EXPECT_EQ(end->body()->GetSpace().Get(), rig->triggers.Get());
        // Holds for the second vent too, although its vortex has no bank and counts as done.
        EXPECT_EQ(end->vortex().visible().Space(), rig->visibles.Get());
    }
}

}  // namespace

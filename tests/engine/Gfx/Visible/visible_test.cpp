// Visibles and visible spaces: the list order and the references that keep a space alive, the
// distance rule and the frustum test of a space's draw, and what visible models and visible
// functions add to the sorter.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/Visible/Visible.h"
#include "engine/Gfx/SceneSupport/scene_models.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Vec3 = Matrix<1, 3, float>;

// Builds an unrotated, unscaled placement. The position is written after Identity, which would
// otherwise overwrite it.
Xfm<3, float> At(const Vec3& position)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t = position;
    return xfm;
}

// A level camera at the origin looking down -z.
const View kLevel = testsupport::CameraView(At({0, 0, 0}));

// Visibles named by a string that log their name when the space offers them to the sorter.
class VisibleSpaceTest : public testing::Test {
protected:
    // Adds a visible whose callback logs its name. The fixture owns the visible and the returned
    // reference stays good while more are added, because each one sits in its own heap node and
    // only the pointers move when the vector grows.
    Visible3& Make(const std::string& name, const Reference<VisibleSpace3>& target, const Vec3& position = {0, 0, -5},
                   float radius = 1)
    {
        auto named = std::make_unique<Named>();
        named->log = &log;
        named->name = name;
        // The callback captures nothing, so it finds its node through the raw user pointer. The
        // node must therefore keep its address for as long as the space can draw it.
        named->visible.Reset(target, At(position), radius, {named.get(), [](void* user, FragmentSorter&) {
                                                                Named& self = *static_cast<Named*>(user);
                                                                self.log->push_back(self.name);
                                                            }});
        return m_visibles.emplace_back(std::move(named))->visible;
    }

    // Returns the names offered by one draw of the space. The callbacks only log and add no
    // entries to the sorter, so no Flush is needed, and clearing the log first keeps earlier draws
    // out of the result.
    std::vector<std::string> Draw(const View& view, VisibleSpace3& drawn)
    {
        log.clear();
        sorter->SetView(view);
        drawn.Draw(sorter);
        return log;
    }

    std::vector<std::string> log;
    Reference<FragmentSorter> sorter = FragmentSorter::Create(16, 16, 1024);
    Reference<VisibleSpace3> space = VisibleSpace3::Create();
    Reference<VisibleSpace3> other = VisibleSpace3::Create();

private:
    struct Named {
        std::vector<std::string>* log;
        std::string name;
        Visible3 visible;
    };
    // Declared last and so destroyed first: the visibles leave their spaces while the log, the
    // sorter and the fixture's space handles still exist.
    std::vector<std::unique_ptr<Named>> m_visibles;
};

TEST_F(VisibleSpaceTest, VisiblesDrawInJoiningOrderAndHoldTheirSpace)
{
    Make("A", space);
    Visible3& b = Make("B", space);
    Make("C", space);
    EXPECT_EQ(space->VisibleCount(), 3u);
    // One reference is the fixture's own handle and three belong to the visibles.
    EXPECT_EQ(space->ReferenceCount(), 4u);
    b.SetSpace(space);  // already there: keeps its place
    EXPECT_THAT(Draw(kLevel, *space), ElementsAre("A", "B", "C"));

    b.SetSpace(other);
    EXPECT_THAT(Draw(kLevel, *space), ElementsAre("A", "C"));
    EXPECT_THAT(Draw(kLevel, *other), ElementsAre("B"));
    // Coming back counts as joining anew, so B now stands behind C instead of in its old place
    // between A and C.
    b.SetSpace(space);
    EXPECT_THAT(Draw(kLevel, *space), ElementsAre("A", "C", "B"));
    EXPECT_EQ(other->VisibleCount(), 0u);
    EXPECT_EQ(other->ReferenceCount(), 1u);

    b.SetSpace(nullptr);
    EXPECT_EQ(b.Space(), nullptr);
    EXPECT_EQ(space->VisibleCount(), 2u);
    // The fixture's handle plus A and C; leaving for no space gives up B's reference as well.
    EXPECT_EQ(space->ReferenceCount(), 3u);
}

TEST_F(VisibleSpaceTest, ASpaceLivesUntilItsLastVisibleGoes)
{
    // A raw pointer that adds no reference, so the counts below show the visible's hold alone. It
    // may be used only until the visible is destroyed.
    VisibleSpace3* const kept = space.Get();
    auto visible = std::make_unique<Visible3>(space, At({0, 0, -5}), 1.0f, Visible3::DrawCallback{});
    space.Reset();
    EXPECT_EQ(kept->VisibleCount(), 1u);
    EXPECT_EQ(kept->ReferenceCount(), 1u);
    visible.reset();  // frees the space: the sanitizers see any use after it
}

TEST_F(VisibleSpaceTest, DistanceRuleAndFrustumChooseWhatIsOffered)
{
    // A camera high above the origin looking straight down: its z axis is (0, 1, 0).
    Xfm<3, float> down = At({0, 1000, 0});
    // The third row is the camera's z axis. The camera looks along its negative, (0, -1, 0), which
    // is straight down at the origin.
    down.basis = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    const View kDown = testsupport::CameraView(down);
    // Level but tilted: the z axis's y component just below 0.5 keeps the rule.
    const View kTilted =
        testsupport::CameraView(testsupport::LookingAt({0, 0, 0}, {0, -std::sqrt(0.2499f / 0.7501f), -1}));
    struct Case {
        const char* name;
        const View* view;
        Vec3 position;
        float radius;
        bool offered;
    };
    // While the view is near level, a centre more than 25 units away is offered only with a radius
    // of at least 10. The tilted case lies sqrt(15² + 26²) = 30.02 units away and is dropped, as
    // its z axis has a y component of sqrt(0.2499) = 0.4999. Looking straight down lifts the rule,
    // so even 1000 units pass. The last three cases are near enough for the rule and depend on the
    // frustum alone; the crossing sphere reaches from x = 6 back to x = 1.
    const Case cases[] = {
        {"level at 25.0", &kLevel, {0, 0, -25.0f}, 1, true},
        {"level at 25.01", &kLevel, {0, 0, -25.01f}, 1, false},
        {"level at 25.01, radius 10", &kLevel, {0, 0, -25.01f}, 10, true},
        {"level at 25.01, radius 9.99", &kLevel, {0, 0, -25.01f}, 9.99f, false},
        {"tilted at 30", &kTilted, {0, -15, -26}, 1, false},
        {"straight down at 1000", &kDown, {0, 0, 0}, 1, true},
        {"behind the camera", &kLevel, {0, 0, 5}, 1, false},
        {"beside the frustum", &kLevel, {20, 0, -5}, 1, false},
        {"crossing the frustum's side", &kLevel, {6, 0, -5}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh space for each case, since the visibles of earlier cases live on in the fixture
        // and would be offered too.
        const Reference<VisibleSpace3> alone = VisibleSpace3::Create();
        Make(c.name, alone, c.position, c.radius);
        EXPECT_EQ(Draw(*c.view, *alone).size(), c.offered ? 1u : 0u);
    }
}

TEST_F(VisibleSpaceTest, AVisibleWithoutADrawFunctionIsNeverOffered)
{
    Visible3& silent = Make("silent", space);
    // The visible stays in the space, so the draw itself has to skip the empty callback rather
    // than call it.
    silent.SetDrawCallback({});
    Make("drawn", space);
    EXPECT_THAT(Draw(kLevel, *space), ElementsAre("drawn"));
}

TEST_F(VisibleSpaceTest, DrawReleasesTheSorterHandle)
{
    Make("A", space);
    sorter->SetView(kLevel);
    space->Draw(sorter);
    // Only the fixture's handle is left; a higher count would mean that the space had kept the
    // sorter after drawing.
    EXPECT_EQ(sorter->ReferenceCount(), 1u);
}

// Visible models and functions over the models of the scene fixture, seen by the level camera.
class VisibleModelTest : public testing::Test {
protected:
    // Runs one whole frame and returns the positions the scene recorded. The view must be set
    // before the space draws, because culling reads it, and the models are drawn only when Flush
    // works through the sorted entries.
    std::vector<Vec3> Frame()
    {
        sorter->SetView(kLevel);
        space->Draw(sorter);
        sorter->Flush();
        return scene.Frame();
    }

    testsupport::SceneModels scene;
    Reference<Model> solid = scene.Get(testsupport::SceneModels::kSolid);
    Reference<FragmentSorter> sorter = FragmentSorter::Create(16, 16, 1024);
    Reference<VisibleSpace3> space = VisibleSpace3::Create();
};

TEST_F(VisibleModelTest, DrawnAtThePlacementAndCarriedByTheVisible)
{
    const Xfm<3, float> world = At({0, 0, -10});
    // Visible and model get the same world placement, so the local transform between them is the
    // identity.
    VisibleModel same(space, solid, world, world, 7);
    EXPECT_TRUE(same.IsLocalIdentity());
    EXPECT_EQ(same.GetTag(), 7);
    EXPECT_THAT(Frame(), ElementsAre(Vec3{0, 0, -10}));
    same.SetTransform(At({1, 0, -10}));
    EXPECT_THAT(Frame(), ElementsAre(Vec3{1, 0, -10}));

    // Taken out of the space so that the next frames hold the second model's draw alone.
    same.SetSpace(nullptr);
    // The visible stands at (0, 0, -10) and the model at (0, 2, -10), which leaves a local offset
    // of (0, 2, 0). Moving the visible to (3, 0, -10) then carries the model to (3, 2, -10).
    VisibleModel placed(space, solid, world, At({0, 2, -10}));
    EXPECT_FALSE(placed.IsLocalIdentity());
    EXPECT_THAT(Frame(), ElementsAre(Vec3{0, 2, -10}));
    placed.SetTransform(At({3, 0, -10}));
    EXPECT_THAT(Frame(), ElementsAre(Vec3{3, 2, -10}));
}

TEST_F(VisibleModelTest, RadiusCoversTheMeshThroughTheLocalTransformOnly)
{
    const float meshRadius = (*solid->GetMesh())->GetRadius();
    const float* centre = (*solid->GetMesh())->GetCenter();
    Xfm<3, float> scaled = At({0, 0, -10});
    scaled.basis.m[0][0] = 4.0f;
    VisibleModel model(space, solid, scaled, scaled);
    // The scale of 4 is in both transforms and cancels out of the local one, so the radius does
    // not grow. It is measured from the visible's origin, hence the distance to the mesh's centre
    // is added.
    EXPECT_FLOAT_EQ(model.GetRadius(), Length(Vec3{centre[0], centre[1], centre[2]}) + meshRadius);

    // The local offset becomes (3, 4, 0). A mesh centred on its own origin would get a radius of 5
    // plus the mesh radius.
    model.SetTransforms(At({0, 0, -10}), At({3, 4, -10}));
    EXPECT_FLOAT_EQ(model.GetRadius(), Length(Vec3{centre[0] + 3, centre[1] + 4, centre[2]}) + meshRadius);
    model.SetModel(nullptr);
    EXPECT_EQ(model.GetRadius(), 0.0f);
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(VisibleModelTest, AlphaZeroAndTheDefaultVisibleDrawNothing)
{
    VisibleModel hidden(space, solid, At({0, 0, -10}), At({0, 0, -10}));
    hidden.SetAlpha(0.0f);
    VisibleModel empty;
    empty.SetSpace(space);
    // A default visible already has a draw function, so it is offered like the others and must
    // cope with having no model.
    EXPECT_NE(empty.GetDrawCallback().function, nullptr);
    EXPECT_THAT(Frame(), IsEmpty());
    // Only an alpha of zero hides the model; a barely visible one still costs a draw.
    hidden.SetAlpha(0.01f);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(VisibleModelTest, APosedModelIsSkinnedAndResetKeepsThePose)
{
    const Reference<Model> skinned = scene.Get(testsupport::SceneModels::kSkinned);
    VisibleModel model(space, skinned, At({0, 0, -10}), At({0, 0, -10}));
    const Reference<Pose> pose = Pose::Create(*skinned->GetRig());
    model.SetPose(pose);
    // Reset replaces the space, the model, both transforms and the tag, but leaves the pose set
    // before it in place.
    model.Reset(space, skinned, At({0, 0, -12}), At({0, 0, -12}), 3);
    EXPECT_EQ(model.GetPose(), pose);
    sorter->SetView(kLevel);
    model.Draw(*sorter);
    // Read between Draw and Flush: one block of skinning data in the scratch memory shows that the
    // model took the skinned path.
    EXPECT_EQ(sorter->ScratchUsed(), sizeof(FragmentSorter::SkinnedData));
    sorter->Flush();
    EXPECT_THAT(scene.Frame(), ElementsAre(Vec3{0, 0, -12}));
}

TEST_F(VisibleModelTest, AVisibleFunctionDrawsItsDelegateAmongTheTranslucentEntries)
{
    struct Seen {
        std::vector<Vec3> cameras;
    } seen;
    // The delegate keeps the address of seen, which must outlive the Flush that calls it.
    const VisibleFunction::Delegate delegate{
        &seen, [](void* user, const View& view) { static_cast<Seen*>(user)->cameras.push_back(view.GetCamera().t); }};
    VisibleFunction near(space, At({0, 0, -4}), 1.0f, delegate);
    VisibleFunction silent(space, At({0, 0, -6}), 1.0f, VisibleFunction::Delegate{});
    VisibleModel glass(space, scene.Get(testsupport::SceneModels::kGlass), At({0, 0, -8}), At({0, 0, -8}));
    sorter->SetView(kLevel);
    space->Draw(sorter);
    // The function and the glass model make two entries; the function with an empty delegate adds
    // none.
    EXPECT_EQ(sorter->Count(FragmentSorter::kTranslucent), 2u);
    // Drawing the space only queues the delegate. It runs in Flush, in its turn among the sorted
    // entries.
    EXPECT_THAT(seen.cameras, IsEmpty());
    sorter->Flush();
    EXPECT_THAT(seen.cameras, ElementsAre(Vec3{0, 0, 0}));
    EXPECT_THAT(scene.Frame(), ElementsAre(Vec3{0, 0, -8}));
}

}  // namespace
}  // namespace Ostrel

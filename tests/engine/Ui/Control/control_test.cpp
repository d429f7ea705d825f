// Controls in a scene: the slide, highlight motion and pulse that their process applies to
// their node, groups, the button's image by state and its hit test, and what static images and
// buttons draw (offscreen Mesa).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Ui/Control/Button.h"
#include "Ui/Control/StaticImage.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Win/Os/Exception.h"
#include "engine/Ui/Support/target_window.h"
#include "engine/Ui/Support/ui_fixtures.h"
#include "picture/PictureWriter.h"
#include "support/driver_environment.h"

namespace Ostrel::Ui {
namespace {

// Puts controls into a real Scene, advances it with scene.Update() and reads the results from
// their nodes, and in the last tests from drawn pixels. The fixture writes three solid pictures
// into a data folder and loads them as the images that buttons and static images share. Controls
// are made with new and registered with the scene through their constructor; the tests delete just
// those whose removal they check. The environment is registered by a namespace-scope initializer,
// so it exists before the tests run, and googletest owns it.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// Appends four bytes per pixel with full alpha, so an 8 x 4 picture holds 32 pixels in 128 bytes.
tools::RgbaImage Solid(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return image;
}

class ControlTest : public testing::Test {
protected:
    // The files must be written before GetByName can load them. Each state gets its own colour,
    // red, green or blue, so a pixel read back tells which image was drawn.
    void SetUp() override
    {
        // Origins at the top-left pixel: a picture covers its width right and its height down.
        folder.Write("normal.image", tools::WriteImage(Solid(8, 4, 255, 0, 0), {0, 0}));
        folder.Write("highlighted.image", tools::WriteImage(Solid(8, 4, 0, 255, 0), {0, 0}));
        folder.Write("disabled.image", tools::WriteImage(Solid(8, 4, 0, 0, 255), {0, 0}));
        normal = Image::GetByName("normal.image");
        highlighted = Image::GetByName("highlighted.image");
        disabled = Image::GetByName("disabled.image");
    }

    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            scene.Update();
    }

    // Members are destroyed in reverse order: the scene goes first, while the images, the window
    // and the folder its controls may use still exist.
    Testing::DataFolder folder;
    Testing::TargetWindow window{64, 48};
    Reference<Image> normal, highlighted, disabled;
    Scene scene;
};

TEST_F(ControlTest, ASlideHoldsTheOffsetThroughItsDelayThenGlidesHome)
{
    auto* control = new Control(scene, nullptr);
    // A null parent node puts the control under the root of layer 0.
    EXPECT_EQ(control->Node().Parent(), &scene.Layer(0)->Root());
    EXPECT_TRUE(control->HasArrived());
    control->SetPosition(5, 7);
    control->SlideFrom({100, 0}, 10);
    EXPECT_FALSE(control->HasArrived());
    // During the delay the offset applies in full, so x stays at exactly 5 + 100 in all ten
    // updates.
    for (int i = 0; i < 10; ++i) {
        scene.Update();
        ASSERT_EQ(control->Node().Transform().t, (Matrix<1, 2, float>{105, 7})) << "update " << i + 1;
    }
    // The first glide: fade 100 / 3600, eased from rest.
    scene.Update();
    EXPECT_FLOAT_EQ(control->Node().Transform().t.x, 5 + 100 * (1 - 100.0f / 3600));
    float last = control->Node().Transform().t.x;
    // Ten held updates and the first glide are already done. The limit of 100 ends the test if the
    // control does not arrive, instead of looping forever.
    int updates = 11;
    while (!control->HasArrived()) {
        scene.Update();
        ++updates;
        ASSERT_LT(control->Node().Transform().t.x, last);
        last = control->Node().Transform().t.x;
        ASSERT_LT(updates, 100);
    }
    // Arrival is reported by the fade, not by the exact position: past 0.8, less than 20 of the
    // 100 units remain, so x is below 25. The 100 updates after it bring the control home exactly.
    EXPECT_GT(control->Slide().value, 0.8f);
    EXPECT_LT(last, 5 + 100 * 0.2f);
    Updates(100);
    EXPECT_EQ(control->Node().Transform().t, (Matrix<1, 2, float>{5, 7}));
}

TEST_F(ControlTest, APulseFallsOffInTenUpdates)
{
    auto* control = new Control(scene, nullptr);
    control->Pulse(0.5f);
    // The strength falls by a tenth per update: the scale is 1.45 after the first, 1 after the
    // tenth, and the eleventh shows that it stays there instead of going below 1.
    for (int i = 1; i <= 11; ++i) {
        scene.Update();
        const float scale = 1.0f + 0.5f * std::max(0.0f, 1.0f - 0.1f * float(i));
        EXPECT_NEAR(control->Node().Transform().basis.m[0][0], scale, 1e-5f) << "update " << i;
        EXPECT_NEAR(control->Node().Transform().basis.m[1][1], scale, 1e-5f) << "update " << i;
        EXPECT_EQ(control->Node().Transform().basis.m[0][1], 0.0f);
    }
}

TEST_F(ControlTest, AHighlightMoveStepsAfterItsDelayAndKeepsItsAmount)
{
    auto* control = new Control(scene, nullptr);
    control->StartHighlightMove({0, 10}, 2);
    Updates(2);
    EXPECT_EQ(control->Node().Transform().t.y, 0.0f);
    // The third update is the first to move: each one adds 0.04 of the motion, so 0.4 of the 10
    // units.
    scene.Update();
    EXPECT_FLOAT_EQ(control->Node().Transform().t.y, 0.4f);
    scene.Update();
    EXPECT_FLOAT_EQ(control->Node().Transform().t.y, 0.8f);
    // Counts moving updates, starting with the two just checked. 25 steps of 0.04 make a whole,
    // but rounding in the float sum can leave it just short, so a 26th is allowed.
    int updates = 2;
    while (!control->IsHighlightDone() && updates < 30) {
        scene.Update();
        ++updates;
    }
    EXPECT_GE(updates, 25);
    EXPECT_LE(updates, 26);
    EXPECT_FLOAT_EQ(control->Node().Transform().t.y, 10.0f);

    // The amount is never reset: a new motion applies in full at once.
    control->StartHighlightMove({-400, 0}, 0);
    scene.Update();
    EXPECT_EQ(control->Node().Transform().t, (Matrix<1, 2, float>{-400, 0}));
}

TEST_F(ControlTest, GroupsOwnListAndFindTheirMembers)
{
    auto* group = new Control(scene, nullptr);
    auto* other = new Control(scene, nullptr);
    Control* members[5];
    for (int i = 0; i < 5; ++i) {
        members[i] = new Control(scene, nullptr);
        members[i]->SetId(10 + i);
        group->AddMember(*members[i]);
    }
    // Adding a member again does not list it twice.
    group->AddMember(*members[0]);
    EXPECT_EQ(group->MemberCount(), 5);

    Control* got[5] = {};
    // GetMembers writes no more than the given capacity and returns how many it wrote, so got[2]
    // keeps its null.
    EXPECT_EQ(group->GetMembers(got, 2), 2);
    EXPECT_EQ(got[0], members[0]);
    EXPECT_EQ(got[1], members[1]);
    EXPECT_EQ(got[2], nullptr);
    EXPECT_EQ(group->FindMember(13), members[3]);
    // The ids run from 10 to 14, so -1 matches no member.
    EXPECT_EQ(group->FindMember(-1), nullptr);

    // Joining another group takes the member out of its old one, and the rest keep their order:
    // members[2] moves up to index 1.
    other->AddMember(*members[1]);
    EXPECT_EQ(group->MemberCount(), 4);
    EXPECT_EQ(members[1]->Group(), other);
    EXPECT_EQ(group->GetMembers(got, 5), 4);
    EXPECT_EQ(got[1], members[2]);

    // A group can be neither inside one of its own members nor inside itself; both would make a
    // cycle.
    EXPECT_THAT([&] { members[0]->AddMember(*group); }, testing::Throws<Exception>());
    EXPECT_THAT([&] { group->AddMember(*group); }, testing::Throws<Exception>());

    // A group deletes its members with itself; a member deleted alone leaves its group.
    delete members[4];
    EXPECT_EQ(group->MemberCount(), 3);
    // Seven controls were made and one is deleted. Deleting the group then takes members 0, 2 and
    // 3 with it, which leaves other and members[1], the one that had changed groups.
    EXPECT_EQ(scene.ObjectCount(), 6u);
    delete group;
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_EQ(other->MemberCount(), 1);
}

TEST_F(ControlTest, AButtonShowsTheImageOfItsState)
{
    // A highlighted button shows its highlighted image if it has one; otherwise a disabled button
    // shows its disabled image if it has one; the normal image is the fallback. So a button both
    // highlighted and disabled, but without a highlighted image, shows the disabled one.
    const struct {
        bool enabled, highlighted, withHighlighted, withDisabled;
        Image* shown;
    } cases[] = {
        {true, false, true, true, normal.Get()},
        {true, true, true, true, highlighted.Get()},
        {false, false, true, true, disabled.Get()},
        {false, true, true, true, highlighted.Get()},  // highlighted wins over disabled
        {false, false, true, false, normal.Get()},
        {true, true, false, true, normal.Get()},
        {false, true, false, true, disabled.Get()},
    };
    for (const auto& c : cases) {
        auto* button = new Button(scene, &scene.Layer(0)->Root(), normal, c.withHighlighted ? highlighted : nullptr,
                                  c.withDisabled ? disabled : nullptr);
        button->SetEnabled(c.enabled);
        button->SetHighlighted(c.highlighted);
        scene.Update();
        EXPECT_EQ(button->ImageNode().ImageRef().Get(), c.shown)
            << "enabled " << c.enabled << " highlighted " << c.highlighted << " with highlighted " << c.withHighlighted
            << " with disabled " << c.withDisabled;
        button->DeleteLater();
    }
    auto* button = new Button(scene, &scene.Layer(0)->Root(), nullptr, highlighted, nullptr);
    // Read without an update in between: the constructor picks the image, here none, because the
    // normal image is null and the button is not highlighted.
    EXPECT_EQ(button->ImageNode().ImageRef(), nullptr);  // chosen at once
    button->SetImage(disabled);
    EXPECT_EQ(button->ImageNode().ImageRef(), disabled);
    // SetImage replaces the normal image, which is entry 0, and the node shows it at once.
    EXPECT_EQ(button->Images()[0], disabled);
}

TEST_F(ControlTest, AButtonIsHitOnTheImageItShows)
{
    // A group moved by (100, 50) and scaled by 2 holds the button at (10, 20): the 8 x 4 image
    // covers x from 120 to 136 and y from 82 to 90, right and top edges excluded.
    auto* group = new Control(scene, nullptr);
    Xfm2 moved = IdentityXfm2();
    moved.basis.m[0][0] = moved.basis.m[1][1] = 2;
    moved.t = {100, 50};
    group->SetTransform(moved);
    // The button hangs under the group's node without being added as a member; the node tree alone
    // carries the group's transform to it. Its top left is at x 100 + 2 * 10 = 120 and y 50 + 2 *
    // 20 = 90.
    auto* button = new Button(scene, &group->Node(), normal, nullptr, nullptr);
    button->SetPosition(10, 20);
    scene.Update();
    const struct {
        float x, y;
        bool hit;
    } cases[] = {
        {120, 82, true},  {135.9f, 89.9f, true}, {136, 85, false}, {119.9f, 85, false},
        {125, 90, false}, {125, 81.9f, false},   {128, 86, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(button->HitTest({c.x, c.y}), c.hit) << c.x << ", " << c.y;

    // Without an image there is no area to hit, even at a point that hit before.
    button->SetImage(nullptr);
    scene.Update();
    EXPECT_FALSE(button->HitTest({128, 86}));
    auto* plain = new Control(scene, nullptr);
    // A plain control has no area either, so a point on its own origin misses.
    EXPECT_FALSE(plain->HitTest({0, 0}));
}

TEST_F(ControlTest, ImagesDrawUnderTheirParentAndNotWithoutOne)
{
    // The red image's top left at (-4, 10), covering x -4 to 4 and y 6 to 10.
    Xfm2 at = IdentityXfm2();
    at.t = {-4, 10};
    auto* shown = new StaticImage(scene, &scene.Layer(0)->Root(), normal, at);
    // If it were drawn, the green image would cover y -14 to -10, so the black pixel at (0, -12)
    // shows that it was left out.
    at.t = {-4, -10};
    auto* orphan = new StaticImage(scene, nullptr, highlighted, at);
    EXPECT_EQ(orphan->Node().Tree(), nullptr);
    scene.Update();
    window.Begin(0);
    scene.Draw();
    window.Finish();
    EXPECT_EQ(window.At(0, 8), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(window.At(0, -12), (std::array<int, 3>{0, 0, 0}));

    // The new alpha takes effect in the next draw, without an update.
    shown->SetAlpha(0);
    window.Begin(0);
    scene.Draw();
    window.Finish();
    EXPECT_EQ(window.At(0, 8), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ControlTest, AButtonsTextDrawsOverItsImage)
{
    folder.Write("blocks.font", tools::WriteFont(Testing::BlockFont(2)));
    const Reference<Font> font = Font::CreateByName("blocks.font");
    TextLayout caption;
    // The kLeft and kBottom flags make the block's lower left corner the point placed at the
    // button's position, so the text starts where the image's top edge lies.
    LayoutText("X", kNoLimit, kNoLimit, font, 0, -1, Format::kAlignLeft, TextLayout::kLeft | TextLayout::kBottom,
               caption);
    auto* button = new Button(scene, &scene.Layer(0)->Root(), normal, nullptr, nullptr);
    button->SetPosition(-4, 4);  // the image covers y 0 to 4, the 2 x 8 block y 4 to 12 from x -4
    button->SetText(caption);
    scene.Update();
    window.Begin(0);
    scene.Draw();
    window.Finish();
    // The first point lies in the image, below the text; the second lies in the block, above the
    // image. Each colour can come from just one of them.
    EXPECT_EQ(window.At(-1, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(window.At(-4, 6), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
}  // namespace Ostrel::Ui

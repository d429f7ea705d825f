// The character preview on the real driver with the demo data set's characters: what it loads,
// rigs and skins from the slot, the idle clock of its two forms, the turntable, and what it
// draws in its stage area.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Texture/Texture.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/character_preview/visible_ui_model.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace {

testing::Environment* const driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// A species' body parts are ten items in a row from species * 10: 20 to 29 for the cat, 30 to 39
// for the dog.
constexpr int dog = 3, cat = 2;
constexpr UINT width = 640, height = 360;
const tal::preview_point stage_position = {-1.65f, 0.3f, 0.0f};
const tal::preview_point camera = {0.0f, 1.0f, 4.5f};

class CharacterPreview : public testing::Test {
protected:
    // The hook gives the UI the target's size in place of a window's, so that the projection fits
    // the picture that is read back. The target needs the context made before it.
    void SetUp() override
    {
        ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
        tal::ui_frame_hooks().window_size = [] { return Ostrel::Matrix<1, 2, float>{float(width), float(height)}; };
        context = Ostrel::Gx::ThreadContext::MakeRef();
        target.emplace(*context, width, height);
    }
    // Takes things down in the reverse order of their use: the preview leaves the scene before the
    // scene goes, and the context outlives all that was made with it.
    void TearDown() override
    {
        preview.reset();
        scene.reset();
        target.reset();
        context.reset();
        tal::reset_ui_frame_hooks();
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    // The fixture holds one preview at a time. Another call replaces it, so a reference from an
    // earlier call must not be used afterwards.
    tal::VisibleUiModel& make(tal::preview_kind kind)
    {
        preview =
            tal::make_visible_ui_model(*scene, &scene->Layer(0)->Root(), stage_position, camera, slot.get(), kind);
        return *preview;
    }

    void equip(int category, int item, int bits = tal::item_owned | tal::item_seen | tal::item_worn)
    {
        tal::set_slot_item_state(slot.get(), category, item, bits);
    }

    // Clears all 40 body items, then marks the parts named by the mask as worn. For the dog, 0x011
    // has bits 0 and 4 and so sets items 30 and 34. Whatever was equipped on the body before is
    // lost.
    void equip_body(int species, std::uint32_t parts)
    {
        for (int part = 0; part < 40; ++part)
            equip(tal::body_category, part, 0);
        for (int part = 0; part < 10; ++part)
            if ((parts >> part & 1) != 0)
                equip(tal::body_category, species * 10 + part, tal::item_worn);
    }

    // The scene's layer 0 drawn into the target, black behind it.
    void draw()
    {
        target->Begin(0x000000);
        scene->Layer(0)->Draw();
        target->Finish();
    }

    // Whether anything was drawn in the column range of the left half where the character stands.
    bool stage_shows_anything() const
    {
        // Looks at every second pixel in both directions, which is enough to find a figure.
        for (int y = 0; y < int(height); y += 2)
            for (int x = 0; x < int(width) / 2; x += 2)
                if (lit(x, y))
                    return true;
        return false;
    }

    bool lit(int x, int y) const
    {
        const auto p = target->Pixel(x, y);
        return p[0] + p[1] + p[2] > 0;
    }

    // The colour of the character's chest (the preview's point (0, 0.8, 0.18)).
    std::array<int, 4> chest() const
    {
        // Projects the point as a camera with a 45 degree vertical field of view would. The depth
        // is 4.5 - 0.18 = 4.32, half the height is 180 pixels, and so a unit covers about 100.6
        // pixels. That gives x = 320 - 1.65 * 100.6, about 154, and y = 180 - 0.1 * 100.6, about
        // 169. Moving the stage or the camera moves the sampled pixel along.
        const float depth = camera.z - 0.18f;
        const float pixels_per_unit = float(height) / 2 / (depth * std::tan(0.7853982f / 2));
        const int x = int(float(width) / 2 + stage_position.x * pixels_per_unit);
        const int y = int(float(height) / 2 - (stage_position.y + 0.8f - camera.y) * pixels_per_unit);
        return target->Pixel(x, y);
    }

    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::optional<Ostrel::Testing::OffscreenTarget> target;
    // Made with the fixture, before SetUp runs; the optional lets TearDown destroy it while the
    // context still exists.
    std::optional<Ostrel::Ui::Scene> scene{std::in_place};
    boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    boost::shared_ptr<tal::VisibleUiModel> preview;
};

// The texture in the first layer of the first material. Tests compare the pointer with the texture
// found by name, not the pixels.
const Ostrel::Texture* skin_of(const Ostrel::Model& model)
{
    return (*model.GetMaterial(0))->GetLayer(0)->texture.Get();
}

// The slot is filled before the preview is made, since the preview dresses itself from it then.
// The models come in a fixed order: the store model, then the clothes by category, so the hat
// stands before the pants although it was equipped after them.
TEST_F(CharacterPreview, TheStoresPreviewRigsAllTenPartsAndWearsTheSlotsClothes)
{
    tal::set_slot_species(slot.get(), cat);
    tal::set_skin(slot.get(), 4);
    equip_body(cat, 0x3F0);
    equip(3, 0);  // pants
    equip(0, 0);  // a hat, put on first as category 0
    tal::VisibleUiModel& p = make(tal::preview_kind::store);

    ASSERT_EQ(p.models().size(), 3u);
    EXPECT_EQ(p.models()[0].Get(), Ostrel::Model::GetByName(tal::store_model_name(cat), 0).Get());
    EXPECT_EQ(p.models()[1].Get(), Ostrel::Model::GetByName(tal::get_item(0, 0)->model, 0).Get());
    EXPECT_EQ(p.models()[2].Get(), Ostrel::Model::GetByName(tal::get_item(3, 0)->model, 0).Get());
    // Body parts, clothes and the drawn instance must point at this one rig, so that a single pose
    // moves them together.
    const Ostrel::Rig* rig = p.models()[0]->GetRig()->Get();
    ASSERT_EQ(p.body_parts().size(), 10u);
    const Ostrel::Texture* skin = Ostrel::GetTextureByName(tal::skin_texture_name(cat, 4)).Get();
    // All ten parts are loaded although the mask 0x3F0 shows only parts 4 to 9. The items are 20 +
    // part because the cat is species 2.
    for (int part = 0; part < 10; ++part) {
        EXPECT_EQ(p.body_parts()[part].Get(), Ostrel::Model::GetByName(tal::get_item(8, 20 + part)->model, 0).Get());
        EXPECT_EQ(p.body_parts()[part]->GetRig()->Get(), rig) << part;
        EXPECT_EQ(skin_of(*p.body_parts()[part]), skin) << part;
    }
    EXPECT_EQ(p.models()[1]->GetRig()->Get(), rig);
    EXPECT_EQ(p.instance()->GetRig()->Get(), rig);
    ASSERT_NE(p.dressing(), nullptr);
    EXPECT_EQ(p.dressing()->shown_parts, 0x3F0u) << "the saved mask, the clothes' hide masks not applied again";
    EXPECT_EQ(p.dressing()->worn(), (std::vector<tal::worn_item>{{0, 0}, {3, 0}}));

    // Trying on a hat takes off the worn one, and undoing the try-on does not bring that back: the
    // store model and the pants remain. restore_taken_off then adds the hat at the end of the
    // list, behind the pants.
    p.try_on(slot.get(), 0, tal::item_count(0) > 21 ? 21 : 0);
    p.undo_try_on(slot.get());
    EXPECT_EQ(p.models().size(), 2u) << "the worn models follow the bookkeeping";
    p.restore_taken_off();
    EXPECT_EQ(p.models().back().Get(), Ostrel::Model::GetByName(tal::get_item(0, 0)->model, 0).Get());
}

// The mask 0x011 names parts 0 and 4, so two models are loaded and the second is item 30 + 4. This
// form keeps no dressing, and trying something on throws.
TEST_F(CharacterPreview, TheCharacterScreensPreviewLoadsOnlyTheShownParts)
{
    equip_body(dog, 0x011);
    tal::VisibleUiModel& p = make(tal::preview_kind::character_screen);
    ASSERT_EQ(p.body_parts().size(), 2u);
    EXPECT_EQ(p.body_parts()[1].Get(), Ostrel::Model::GetByName(tal::get_item(8, 34)->model, 0).Get());
    EXPECT_EQ(p.dressing(), nullptr);
    EXPECT_THROW(p.try_on(slot.get(), 0, 0), std::logic_error);
}

// Both forms advance the clock by a 60th of a second for each update. They differ in the time
// given to the instance, which the character screen sets 0.00001 lower.
TEST_F(CharacterPreview, TheIdleClockWrapsAndTheCharacterScreenSamplesJustBelowIt)
{
    const struct {
        tal::preview_kind kind;
        float below;
    } cases[] = {{tal::preview_kind::store, 0.0f}, {tal::preview_kind::character_screen, 0.00001f}};
    for (const auto& c : cases) {
        tal::VisibleUiModel& p = make(c.kind);
        const float duration = p.idle_duration();
        ASSERT_GT(duration, 0.0f);
        scene->Update();
        EXPECT_FLOAT_EQ(p.idle_time(), 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(p.instance()->GetTime(), 1.0f / 60.0f - c.below);
        // With the update above, the loop makes frames_to_end + 2 updates. A clip of 1.01 seconds
        // would give 61 and so 63 updates, or 1.05 seconds; wrapped, the clock reads 0.04, below
        // the limit of 0.05.
        const int frames_to_end = int(std::ceil(duration * 60.0f));
        for (int frame = 1; frame < frames_to_end + 2; ++frame)
            scene->Update();
        EXPECT_LT(p.idle_time(), 3.0f / 60.0f) << "the clock wraps at the clip's end";
        preview.reset();
    }
}

TEST_F(CharacterPreview, TheTriggersTurnTheTurntable)
{
    tal::VisibleUiModel& p = make(tal::preview_kind::character_screen);
    for (int frame = 0; frame < 90; ++frame)
        tal::turntable_step(p, true);
    // 90 * 0.07 = 6.3 is past a full turn of about 6.2832, so about 0.0168 is left. The tolerance
    // takes up the rounding of 90 additions.
    EXPECT_NEAR(p.angle(), 6.3f - 6.2831855f, 1e-4f) << "90 frames of 0.07 wrap past a full turn";
    const float a = p.angle();
    // The turn is about the vertical axis, and the character keeps its place on the stage.
    EXPECT_FLOAT_EQ(p.turned_transform().basis.m[0][0], std::cos(a));
    EXPECT_FLOAT_EQ(p.turned_transform().basis.m[0][2], -std::sin(a));
    EXPECT_FLOAT_EQ(p.turned_transform().basis.m[2][0], std::sin(a));
    EXPECT_EQ(p.turned_transform().t.x, stage_position.x);

    tal::VisibleUiModel& fresh = make(tal::preview_kind::character_screen);
    for (int frame = 0; frame < 10; ++frame) {
        tal::turntable_step(fresh, true);
        tal::turntable_step(fresh, false);
    }
    // Compared exactly: every pair of steps goes to 0.07 and back to 0, so no rounding builds up.
    EXPECT_EQ(fresh.angle(), 0.0f) << "both triggers held cancel out";
    tal::turntable_step(fresh, false);
    EXPECT_FLOAT_EQ(fresh.angle(), -0.07f);
}

TEST_F(CharacterPreview, ItDrawsTheCharacterOnItsStageInItsSkin)
{
    equip_body(dog, 0x3FF);
    tal::VisibleUiModel& p = make(tal::preview_kind::store);
    draw();
    const auto first = chest();
    EXPECT_GT(first[0] + first[1] + first[2], 0) << "the chest is drawn where the stage is";
    // Samples every fourth pixel of the right half, which must stay black because the stage lies
    // left of the centre.
    for (int y = 0; y < int(height); y += 4)
        for (int x = int(width) / 2; x < int(width); x += 4)
            ASSERT_FALSE(lit(x, y)) << "nothing right of the stage, at " << x << ", " << y;

    // Changes the skin of the living preview; the second draw must show it at the same chest pixel
    // without the preview being made again.
    p.apply_skin(dog, 5);
    draw();
    EXPECT_NE(chest(), first) << "another skin, another colour";
}

// With an empty mask and no clothes only the store model is left, and that serves as the source of
// the rig.
TEST_F(CharacterPreview, ACharacterWithoutPartsOrClothesDrawsNothing)
{
    equip_body(dog, 0);
    make(tal::preview_kind::store);
    draw();
    EXPECT_FALSE(stage_shows_anything()) << "the store model itself is never drawn";
}

}  // namespace

/*
 * Checks how a follow camera chooses its offset from the target, eases towards it and builds its
 * view and projection. Zoom calls change three counters, which select a target offset; an update
 * places the eye by the current offset and then moves that offset a tenth of the way. The stick's
 * direction depends on the camera's yaw alone, so it must hold while the offset changes. Tests
 * that need no target pass a null one.
 */
#include "player/camera/follow_camera.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "Gx/Window/Window.h"

namespace {

using tal::follow_camera;
using vec2 = follow_camera::vec2;
using vec3 = follow_camera::vec3;

class fixed_point : public tal::point {
public:
    explicit fixed_point(const vec3& at) : at(at) {}
    vec3 position() const override { return at; }
    vec3 at;
};

// The tolerance takes up the rounding that repeated easing adds in floats.
void expect_near(const vec3& actual, const vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// One zone event: a delta of 1 enters a zone of that counter, -1 leaves it.
struct zoom_call {
    int index;
    int delta;
};

// The calls run in order on one camera; the offset and counters are those expected after the last
// call, with counters in the order zoom in, zoom out, level complete.
struct zoom_case {
    const char* name;
    std::vector<zoom_call> calls;
    vec3 offset;
    std::array<int, 3> counters;
};

constexpr int in = follow_camera::zoom_in, out = follow_camera::zoom_out, done = follow_camera::level_complete;

TEST(FollowCamera, ZoomCountersChooseTheTargetOffset)
{
    // A counter selects its offset only while above 0. Zoom out beats both others, and level
    // complete shows over earlier zooms because entering it sets their counters to 0. That reset
    // is why a later exit takes a zoom counter to -1.
    const zoom_case cases[] = {
        {"nothing entered", {}, follow_camera::normal_offset, {0, 0, 0}},
        {"zoom in", {{in, 1}}, follow_camera::zoomed_in_offset, {1, 0, 0}},
        {"zoom out", {{out, 1}}, follow_camera::zoomed_out_offset, {0, 1, 0}},
        {"zoom out wins over zoom in", {{in, 1}, {out, 1}}, follow_camera::zoomed_out_offset, {1, 1, 0}},
        {"nested zones: one of two left", {{in, 1}, {in, 1}, {in, -1}}, follow_camera::zoomed_in_offset, {1, 0, 0}},
        {"every zone left", {{in, 1}, {in, -1}}, follow_camera::normal_offset, {0, 0, 0}},
        {"an exit without its enter goes negative", {{in, -1}}, follow_camera::normal_offset, {-1, 0, 0}},
        {"the next enter only brings it back to 0", {{in, -1}, {in, 1}}, follow_camera::normal_offset, {0, 0, 0}},
        {"level complete", {{done, 1}}, follow_camera::level_complete_offset, {0, 0, 1}},
        {"level complete clears the zooms",
         {{in, 1}, {out, 1}, {done, 1}},
         follow_camera::level_complete_offset,
         {0, 0, 1}},
        {"exits after completion go negative",
         {{out, 1}, {done, 1}, {out, -1}},
         follow_camera::level_complete_offset,
         {0, -1, 1}},
        {"a zoom entered after completion shows again",
         {{done, 1}, {out, 1}},
         follow_camera::zoomed_out_offset,
         {0, 1, 1}},
        {"level complete left", {{done, 1}, {done, -1}}, follow_camera::normal_offset, {0, 0, 0}},
    };
    // A new camera for each case, so that counters left by one do not reach the next.
    for (const zoom_case& c : cases) {
        follow_camera camera(nullptr);
        for (const zoom_call& call : c.calls)
            camera.zoom(call.index, call.delta);
        EXPECT_EQ(camera.target_offset(), c.offset) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(camera.zoom_counter(i), c.counters[std::size_t(i)]) << c.name << ", counter " << i;
        EXPECT_EQ(camera.current_offset(), follow_camera::normal_offset) << c.name << ": only update eases";
    }
}

TEST(FollowCamera, ZoomOutsideTheThreeCountersThrows)
{
    follow_camera camera(nullptr);
    // 3 is the first index past the counters and -1 the last before them. The target offset is
    // checked afterwards to show that a refused call changes nothing.
    EXPECT_THROW(camera.zoom(3, 1), std::out_of_range);
    EXPECT_THROW(camera.zoom(-1, 1), std::out_of_range);
    EXPECT_EQ(camera.target_offset(), follow_camera::normal_offset);
}

// Each step looks from the offset before that step's easing, then moves a tenth of the way.
TEST(FollowCamera, EachStepLooksFromTheOffsetThenEasesItATenthOfTheWay)
{
    auto target = boost::make_shared<fixed_point>(vec3{1.0f, 2.0f, 3.0f});
    auto camera = tal::make_follow_camera(target);
    camera->zoom(out, 1);
    // The camera looks 0.5 above the target's position: 2 + 0.5 = 2.5.
    const vec3 looked_at = {1.0f, 2.5f, 3.0f};
    // The zoomed-out offset is (5.5, 11, 5.5). From (4.5, 8, 4.5) the first easing adds a tenth of
    // (1, 3, 1), giving (4.6, 8.3, 4.6); the second adds a tenth of what is left, (0.9, 2.7, 0.9),
    // giving (4.69, 8.57, 4.69).
    const vec3 eye_offsets[] = {{4.5f, 8.0f, 4.5f}, {4.6f, 8.3f, 4.6f}, {4.69f, 8.57f, 4.69f}};
    for (const vec3& offset : eye_offsets) {
        camera->update();
        const Ostrel::Xfm<3, float>& placed = camera->view().GetCamera();
        expect_near(placed.t, looked_at + offset, "eye");
        // The camera's z axis points from the looked-at point back to the eye.
        expect_near(vec3{placed.basis.m[2][0], placed.basis.m[2][1], placed.basis.m[2][2]}, Ostrel::Normalize(offset),
                    "z axis");
    }
    expect_near(camera->current_offset(), {4.771f, 8.813f, 4.771f}, "after three steps");
}

TEST(FollowCamera, WithItsTargetGoneTheViewStaysAndTheOffsetStillEases)
{
    auto target = boost::make_shared<fixed_point>(vec3{0.0f, 0.0f, 0.0f});
    auto camera = tal::make_follow_camera(target);
    // Places the view while the target still exists, so there is a known eye to compare with. The
    // offset already equals its target offset and does not move.
    camera->update();
    const vec3 eye = camera->view().GetCamera().t;
    camera->zoom(in, 1);
    // This is the only pointer the test holds, so the target dies here provided the camera does
    // not share in owning it.
    target.reset();
    camera->update();
    EXPECT_EQ(camera->view().GetCamera().t, eye);
    // One easing towards (3.5, 5.5, 3.5): 4.5 - 0.1 = 4.4 and 8 - 0.25 = 7.75.
    expect_near(camera->current_offset(), {4.4f, 7.75f, 4.4f}, "eased");
}

TEST(FollowCamera, TheStickTurnsByTheCameraYawWhateverTheOffset)
{
    // A stick of (x, y) becomes (h(x + y), h(y - x)), a turn by 45 degrees that keeps its length;
    // (1, 0) gives (h, -h).
    const float h = std::numbers::sqrt2_v<float> / 2.0f;
    struct stick_case {
        vec2 stick;
        vec2 direction;
    };
    // The player negates the stick's second component: forward (0, -1) walks away from the
    // camera, which sits at +x and +z of its target.
    const stick_case cases[] = {
        {{0.0f, -1.0f}, {-h, -h}}, {{0.0f, 1.0f}, {h, h}}, {{1.0f, 0.0f}, {h, -h}}, {{0.0f, 0.0f}, {0.0f, 0.0f}}};
    auto target = boost::make_shared<fixed_point>(vec3{0.0f, 0.0f, 0.0f});
    auto camera = tal::make_follow_camera(target);
    // The second pass adds level complete, which clears the zoom in, so the offset is eased
    // towards two different goals while the directions must not change.
    for (int zoom : {in, done}) {
        camera->zoom(zoom, 1);
        for (int step = 0; step < 3; ++step) {
            for (const stick_case& c : cases) {
                const vec2 direction = camera->relative_direction(c.stick);
                EXPECT_NEAR(direction.x, c.direction.x, 1e-6f) << "stick " << c.stick.x << ", " << c.stick.y;
                EXPECT_NEAR(direction.y, c.direction.y, 1e-6f) << "stick " << c.stick.x << ", " << c.stick.y;
            }
            camera->update();
        }
    }
}

TEST(FollowCamera, NarrowWindowsKeepTheHorizontalExtentOfSixteenByNine)
{
    const float wide = 16.0f / 9.0f;
    const Ostrel::Matrix<4, 4, float> reference = Ostrel::Gx::MakePerspective(0.5f, 100.0f, 0.7853982f, wide);
    struct aspect_case {
        float aspect;
        float x_scale;  // of the 16:9 projection
        float y_scale;
    };
    // 4:3 is narrower than 16:9: the x scale stays and the y scale drops to (4/3) / (16/9) = 0.75,
    // showing more above and below. 21:9 is wider: the y scale stays and x drops to 16/21, showing
    // more at the sides.
    const aspect_case cases[] = {
        {wide, 1.0f, 1.0f}, {4.0f / 3.0f, 1.0f, 0.75f}, {21.0f / 9.0f, wide / (21.0f / 9.0f), 1.0f}};
    for (const aspect_case& c : cases) {
        const Ostrel::Matrix<4, 4, float> projection = tal::follow_camera_projection(c.aspect);
        EXPECT_NEAR(projection.m[0][0], reference.m[0][0] * c.x_scale, 1e-5f) << c.aspect;
        EXPECT_NEAR(projection.m[1][1], reference.m[1][1] * c.y_scale, 1e-5f) << c.aspect;
        // The last two rows do not depend on the aspect, so they are compared exactly.
        for (int row = 2; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(projection.m[row][column], reference.m[row][column]) << c.aspect;
    }
}

TEST(FollowCamera, WithoutAWindowTheProjectionIsSixteenByNine)
{
    follow_camera camera(nullptr);
    const Ostrel::Matrix<4, 4, float> expected = tal::follow_camera_projection(16.0f / 9.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(camera.view().GetProjection().m[row][column], expected.m[row][column]);
}

}  // namespace

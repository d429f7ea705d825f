// The view object's derived planes, corners and sphere test under the game's perspective, its
// change tracking, and the frame cursor's stepping.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Gfx/FrameCursor/FrameCursor.h"
#include "Gfx/View/View.h"

namespace Ostrel {
namespace {

using Vec3 = Matrix<1, 3, float>;

constexpr float kNear = 0.5f, kFar = 100.0f;

// The game's projection: z = -far (d - near) / (far - near), w = d at distance d.
Matrix<4, 4, float> Perspective()
{
    const float c = 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f), aspect = 16.0f / 9.0f;
    Matrix<4, 4, float> m = {};
    m.m[0][0] = c / aspect;
    m.m[1][1] = c;
    m.m[2][2] = kFar / (kFar - kNear);
    m.m[2][3] = -1.0f;
    m.m[3][2] = kNear * kFar / (kFar - kNear);
    return m;
}

void ExpectVec(const Vec3& got, const Vec3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A camera at (10, 2, -3) turned a quarter about y, so that planes and corners are not the
// identity camera's by accident.
Xfm<3, float> TurnedCamera()
{
    Xfm<3, float> camera;
    camera.YawRotation(std::numbers::pi_v<float> / 2.0f);
    camera.t = {10, 2, -3};
    return camera;
}

TEST(ViewTest, NearAndFarPlanesOfTheGamePerspective)
{
    View view;
    view.SetProjection(Perspective());
    view.Update();
    ExpectVec(view.GetPlaneNormal(View::kNear), {0, 0, -1}, 1e-6f);
    EXPECT_NEAR(view.GetPlaneDistance(View::kNear), 0.5f, 1e-5f);
    ExpectVec(view.GetPlaneNormal(View::kFar), {0, 0, 1}, 1e-6f);
    EXPECT_NEAR(view.GetPlaneDistance(View::kFar), -100.0f, 1e-3f);
    // The corners lie on their planes, at the frustum's half extents.
    const float halfHeight = kNear * std::tan(std::numbers::pi_v<float> / 8.0f), halfWidth = halfHeight * 16 / 9;
    ExpectVec(view.GetCorner(0), {-halfWidth, halfHeight, -kNear}, 1e-4f);
    ExpectVec(view.GetCorner(6), {halfWidth * kFar / kNear, -halfHeight * kFar / kNear, -kFar}, 0.05f);
}

TEST(ViewTest, PlanesAndCornersFollowTheCamera)
{
    View view;
    view.SetProjection(Perspective());
    view.SetCamera(TurnedCamera());
    view.Update();
    // Turned a quarter about y, the camera looks down world -x.
    ExpectVec(view.GetPlaneNormal(View::kNear), {-1, 0, 0}, 1e-5f);
    EXPECT_NEAR(view.GetPlaneDistance(View::kNear), -9.5f, 1e-4f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p = view.GetCorner(corner);
        const View::Plane depthPlane = corner < 4 ? View::kNear : View::kFar;
        EXPECT_NEAR(Dot(view.GetPlaneNormal(depthPlane), p) - view.GetPlaneDistance(depthPlane), 0.0f, 0.02f) << corner;
        for (int plane = 0; plane < View::kPlaneCount; ++plane)
            EXPECT_GE(Dot(view.GetPlaneNormal(View::Plane(plane)), p) - view.GetPlaneDistance(View::Plane(plane)),
                      -0.02f)
                << corner << " " << plane;
    }
}

TEST(ViewTest, SphereTestAgainstEachPlane)
{
    View view;
    view.SetProjection(Perspective());
    view.SetCamera(TurnedCamera());
    view.Update();
    const Vec3 inside = {0, 2, -3};  // 10 units in front of the camera, on its axis
    EXPECT_EQ(view.TestSphere(inside, 1.0f), View::kInside);
    for (int plane = 0; plane < View::kPlaneCount; ++plane) {
        SCOPED_TRACE(plane);
        const Vec3 normal = view.GetPlaneNormal(View::Plane(plane));
        const float distance = view.GetPlaneDistance(View::Plane(plane));
        // A point on the plane near the inside point, then moved along the normal.
        const Vec3 onPlane = inside - normal * (Dot(normal, inside) - distance);
        EXPECT_EQ(view.TestSphere(onPlane - normal * 0.5f, 1.0f), View::kIntersecting);
        EXPECT_EQ(view.TestSphere(onPlane + normal * 0.5f, 1.0f), View::kIntersecting);
        EXPECT_EQ(view.TestSphere(onPlane - normal * 1.5f, 1.0f), View::kOutside);
    }
    // Behind the camera.
    EXPECT_EQ(view.TestSphere({20, 2, -3}, 1.0f), View::kOutside);
}

TEST(ViewTest, ChangesAreTrackedUntilUpdate)
{
    View view;
    EXPECT_FALSE(view.IsCameraChanged());
    EXPECT_FALSE(view.IsProjectionChanged());
    Xfm<3, float> identity;
    view.SetCamera(identity.Identity());
    view.SetProjection(view.GetProjection());
    EXPECT_FALSE(view.IsCameraChanged());
    EXPECT_FALSE(view.IsProjectionChanged());

    // With nothing marked, Update keeps the derived values even when they are stale.
    View copy = view;
    copy.SetCamera(TurnedCamera());
    EXPECT_TRUE(copy.IsCameraChanged());
    copy.SetCamera(identity);  // a pending change stays pending
    EXPECT_TRUE(copy.IsCameraChanged());
    copy.Update();
    EXPECT_FALSE(copy.IsCameraChanged());
    ExpectVec(copy.GetView().t, {0, 0, 0}, 0.0f);

    Xfm<3, float> mirrored = TurnedCamera();
    mirrored.basis.m[0][0] = -mirrored.basis.m[0][0];
    mirrored.basis.m[0][2] = -mirrored.basis.m[0][2];
    view.SetCamera(mirrored);
    view.Update();
    EXPECT_TRUE(view.IsMirrored());
    view.SetCamera(TurnedCamera());
    view.Update();
    EXPECT_FALSE(view.IsMirrored());
}

TEST(FrameCursorTest, LoopsWrapAndStop)
{
    FrameCursor cursor;
    EXPECT_EQ(cursor.Start(0, 10, 1, 2), 2);
    for (int i = 0; i < 10; ++i)
        cursor.Advance();
    EXPECT_EQ(cursor.GetCurrent(), 0.0f);
    EXPECT_EQ(cursor.GetLoops(), 1);
    for (int i = 0; i < 10; ++i)
        cursor.Advance();
    EXPECT_EQ(cursor.GetCurrent(), 9.0f);
    EXPECT_EQ(cursor.GetLoops(), 0);
    cursor.Advance();
    EXPECT_EQ(cursor.GetCurrent(), 0.0f);

    // Endless, with a step that overshoots the end by several lengths.
    cursor.Start(2, 4, 5, -1);
    cursor.Advance();
    EXPECT_EQ(cursor.GetCurrent(), 3.0f);  // 7 wrapped into [2, 4)
    EXPECT_EQ(cursor.GetLoops(), -2);
    for (int i = 0; i < 1000; ++i)
        cursor.Advance();
    EXPECT_LT(cursor.GetLoops(), 0);
    EXPECT_GE(cursor.GetCurrent(), 2.0f);
    EXPECT_LT(cursor.GetCurrent(), 4.0f);

    // An empty range rests on its first frame and stops.
    cursor.Start(5, 5, 1, 3);
    cursor.SetCurrent(7);
    cursor.Advance();
    EXPECT_EQ(cursor.GetCurrent(), 5.0f);
    EXPECT_EQ(cursor.GetLoops(), 0);
}

}  // namespace
}  // namespace Ostrel

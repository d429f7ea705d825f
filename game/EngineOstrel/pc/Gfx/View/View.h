#pragma once
// The camera of a 3D pass: its placement and projection, and what drawing and culling derive
// from them. The camera looks down its own -z axis; clip x and y run from -w to w and z from 0
// at the near plane to -w at the far plane. SetCamera and SetProjection only mark a change;
// Update recomputes, so several changes cost one update. A View is a plain value: copies are
// independent.

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

class View {
public:
    enum Plane { kLeft, kRight, kTop, kBottom, kNear, kFar, kPlaneCount };
    enum SphereTest { kOutside = 0, kInside = 1, kIntersecting = 2 };

    // Identity camera and projection, updated at once.
    View();

    // Marks a change when a change is pending already or the transform differs from the stored
    // one (every float compared).
    void SetCamera(const Xfm<3, float>& camera);
    void SetProjection(const Matrix<4, 4, float>& projection);
    // Recomputes what changed and what depends on it; nothing when nothing changed. The
    // projection must be invertible.
    void Update();

    // Against the planes of the last Update.
    SphereTest TestSphere(const Matrix<1, 3, float>& centre, float radius) const;

    const Xfm<3, float>& GetCamera() const { return m_camera; }
    const Xfm<3, float>& GetView() const { return m_view; }
    const Matrix<4, 4, float>& GetProjection() const { return m_projection; }
    const Matrix<4, 4, float>& GetInverseProjection() const { return m_inverseProjection; }
    const Matrix<4, 4, float>& GetViewProjection() const { return m_viewProjection; }
    const Matrix<4, 4, float>& GetInverseViewProjection() const { return m_inverseViewProjection; }
    bool IsMirrored() const { return m_mirrored; }
    bool IsCameraChanged() const { return m_cameraChanged; }
    bool IsProjectionChanged() const { return m_projectionChanged; }
    // Unit normals pointing into the frustum: p is inside plane i when
    // normal_i . p - distance_i >= 0.
    const Matrix<1, 3, float>& GetPlaneNormal(Plane plane) const { return m_planeNormals[plane]; }
    float GetPlaneDistance(Plane plane) const { return m_planeDistances[plane]; }
    // World corners: near plane clip (x, y) = (-1, 1), (1, 1), (1, -1), (-1, -1), then the far
    // plane's in the same order.
    const Matrix<1, 3, float>& GetCorner(int index) const { return m_corners[index]; }

private:
    void UpdatePlanes();
    void UpdateCorners();

    Xfm<3, float> m_camera;
    Xfm<3, float> m_view;
    Matrix<4, 4, float> m_projection;
    Matrix<4, 4, float> m_inverseProjection;
    Matrix<4, 4, float> m_viewProjection;
    Matrix<4, 4, float> m_inverseViewProjection;
    bool m_mirrored = false;
    bool m_cameraChanged = false;
    bool m_projectionChanged = true;
    Matrix<1, 3, float> m_planeNormals[kPlaneCount];
    float m_planeDistances[kPlaneCount];
    Matrix<1, 3, float> m_corners[8];
};

// Inline: scene culling calls it for every object of every frame.
inline View::SphereTest View::TestSphere(const Matrix<1, 3, float>& centre, float radius) const
{
    SphereTest result = kInside;
    for (int p = 0; p < kPlaneCount; ++p) {
        const float d = Dot(m_planeNormals[p], centre) - m_planeDistances[p];
        if (d < radius) {
            if (d < -radius)
                return kOutside;
            result = kIntersecting;
        }
    }
    return result;
}

}  // namespace Ostrel

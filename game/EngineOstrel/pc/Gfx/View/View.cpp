/*
 * Keeps a camera and a projection, and derives from them the matrices, frustum planes and corners
 * that culling and drawing read. The setters store the new value and raise a flag; until Update
 * runs, the derived values still belong to the previous state. Update works in dependency order:
 * the two inverses, their products, then the planes and corners taken from those products.
 */
#include "Gfx/View/View.h"

namespace Ostrel {

View::View()
{
    m_camera.Identity();
    m_view.Identity();
    m_projection.Identity();
    m_inverseProjection.Identity();
    m_viewProjection.Identity();
    m_inverseViewProjection.Identity();
    // The projection flag starts out true, so this call fills in the planes and corners.
    Update();
}

void View::SetCamera(const Xfm<3, float>& camera)
{
    if (m_cameraChanged || !(camera.t == m_camera.t) || !BasisEqual(camera.basis, m_camera.basis)) {
        m_camera = camera;
        m_cameraChanged = true;
    }
}

void View::SetProjection(const Matrix<4, 4, float>& projection)
{
    // The negated comparison makes an element that is not a number count as a change.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(projection.m[i][j] == m_projection.m[i][j])) {
                m_projection = projection;
                m_projectionChanged = true;
                return;
            }
}

void View::Update()
{
    if (m_cameraChanged)
        m_view = InverseXfm(m_camera);
    if (m_projectionChanged)
        m_inverseProjection = Matrix<4, 4, float>::Divide(Adjugate4x4(m_projection), Determinant4x4(m_projection));
    if (!m_cameraChanged && !m_projectionChanged)
        return;
    m_viewProjection = MultiplyXfm4x4(m_view, m_projection);
    // The inverse of view then projection runs backwards: clip to view space, then the camera
    // takes view to world.
    m_inverseViewProjection = Multiply4x4Xfm(m_inverseProjection, m_camera);
    const auto& b = m_view.basis.m;
    const Matrix<1, 3, float> row0 = {b[0][0], b[0][1], b[0][2]}, row1 = {b[1][0], b[1][1], b[1][2]},
                              row2 = {b[2][0], b[2][1], b[2][2]};
    // A negative triple product means the basis flips handedness, as a scale of -1 on one axis
    // does.
    m_mirrored = Dot(row2, Cross(row0, row1)) < 0.0f;
    UpdatePlanes();
    UpdateCorners();
    m_cameraChanged = false;
    m_projectionChanged = false;
}

void View::UpdatePlanes()
{
    const auto& m = m_viewProjection.m;
    float column[4][4];
    // Points are row vectors, so a clip component is the point's dot product with one column. Each
    // plane is then a clip inequality: x >= -w gives column 0 + column 3 for the left.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            column[j][i] = m[i][j];
    float planes[kPlaneCount][4];
    for (int i = 0; i < 4; ++i) {
        planes[kLeft][i] = column[0][i] + column[3][i];
        planes[kRight][i] = column[3][i] - column[0][i];
        planes[kTop][i] = column[3][i] - column[1][i];
        planes[kBottom][i] = column[3][i] + column[1][i];
        planes[kNear][i] = -column[2][i];
        planes[kFar][i] = column[2][i] + column[3][i];
    }
    for (int p = 0; p < kPlaneCount; ++p) {
        const Matrix<1, 3, float> normal = {planes[p][0], planes[p][1], planes[p][2]};
        const float length = Length(normal);
        m_planeNormals[p] = normal / length;
        // Dividing both parts by the length makes distances comparable with a sphere's radius: (0,
        // 0, 2, 6) becomes normal (0, 0, 1) and distance -3.
        m_planeDistances[p] = -planes[p][3] / length;
    }
}

void View::UpdateCorners()
{
    static constexpr float kClip[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const auto& m = m_inverseViewProjection.m;
    for (int corner = 0; corner < 8; ++corner) {
        const float clip[4] = {kClip[corner % 4][0], kClip[corner % 4][1], corner < 4 ? 0.0f : -1.0f, 1.0f};
        float out[4];
        for (int j = 0; j < 4; ++j)
            out[j] = clip[0] * m[0][j] + clip[1] * m[1][j] + clip[2] * m[2][j] + clip[3] * m[3][j];
        // The inverse projection leaves w different from 1 in general, so the point needs this
        // divide.
        m_corners[corner] = Matrix<1, 3, float>{out[0], out[1], out[2]} / out[3];
    }
}

}  // namespace Ostrel

/*
 * Multiplies, converts and interpolates rotation quaternions. The signs in the product and in both
 * conversions follow the same row-vector convention, so changing one of them alone would break the
 * agreement between quaternions and matrices.
 */
#include "Win/Math/Quaternion.h"

#include <cmath>

namespace Ostrel {

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    return {
        a.w * b.x + a.x * b.w + a.z * b.y - a.y * b.z,
        a.y * b.w - a.z * b.x + a.w * b.y + a.x * b.z,
        a.z * b.w + a.y * b.x - a.x * b.y + a.w * b.z,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

// A quarter turn about z, (0, 0, 0.7071, 0.7071), gives first row (0, 1, 0) and second row (-1, 0,
// 0), so the x axis goes to +y.
Matrix<3, 3, float> QuaternionToMatrix(const Quaternion& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{
        {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w},
        {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w},
        {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y},
    }};
}

Quaternion QuaternionFromMatrix(const Matrix<3, 3, float>& basis)
{
    const auto& m = basis.m;
    const float tr = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    // Each branch divides by the largest of 4w^2, 4x^2, 4y^2, 4z^2, so none loses precision.
    if (tr > 0) {
        // For a rotation s is 4w^2, so s * h is w and h is 1 / (4w). The identity has tr = 3, s =
        // 4, h = 0.25 and w = 1.
        const float s = tr + 1, h = 0.5f / std::sqrt(s);
        q.w = s * h;
        q.x = (m[1][2] - m[2][1]) * h;
        q.y = (m[2][0] - m[0][2]) * h;
        q.z = (m[0][1] - m[1][0]) * h;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // With tr at most 0, the largest diagonal entry marks the largest of x, y and z, and s is
        // at least 1 for a rotation. A half turn about x, diag(1, -1, -1), gives s = 4 and x = 1.
        const float s = m[0][0] - m[1][1] - m[2][2] + 1, h = 0.5f / std::sqrt(s);
        q.x = s * h;
        q.y = (m[1][0] + m[0][1]) * h;
        q.z = (m[2][0] + m[0][2]) * h;
        q.w = (m[1][2] - m[2][1]) * h;
    } else if (m[1][1] > m[2][2]) {
        const float s = m[1][1] - m[0][0] - m[2][2] + 1, h = 0.5f / std::sqrt(s);
        q.y = s * h;
        q.x = (m[1][0] + m[0][1]) * h;
        q.z = (m[2][1] + m[1][2]) * h;
        q.w = (m[2][0] - m[0][2]) * h;
    } else {
        const float s = m[2][2] - m[0][0] - m[1][1] + 1, h = 0.5f / std::sqrt(s);
        q.z = s * h;
        q.x = (m[2][0] + m[0][2]) * h;
        q.y = (m[2][1] + m[1][2]) * h;
        q.w = (m[0][1] - m[1][0]) * h;
    }
    return q;
}

Quaternion& QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& out)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion c = b;
    // b and -b are the same rotation; flipping to a non-negative d takes the shorter arc.
    if (d < 0) {
        d = -d;
        c = {-b.x, -b.y, -b.z, -b.w};
    }
    float ka, kb;
    // Near d = 1 sinTheta approaches 0 and the divisions break down. A d that rounding pushes
    // above 1, where acos gives NaN, also takes the linear branch.
    if (1.0f - d > static_cast<double>(1e-5f)) {
        const float theta = std::acos(d), sinTheta = std::sin(theta);
        ka = std::sin((1 - t) * theta) / sinTheta;
        kb = std::sin(t * theta) / sinTheta;
    } else {
        ka = 1 - t;
        kb = t;
    }
    out = {ka * a.x + kb * c.x, ka * a.y + kb * c.y, ka * a.z + kb * c.z, ka * a.w + kb * c.w};
    return out;
}

}  // namespace Ostrel

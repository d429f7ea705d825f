/*
 * Builds quaternions from angles, axes or direction pairs, turns them back into angles, and adds
 * small vector and scale helpers. Results go out through reference parameters, and the quaternion
 * builders that need unit length finish in NormalizeQuaternion.
 */
#include "ParticleSystem/Rotation/qpRotation.h"

#include <cmath>

namespace Ostrel {

float NormalizeQuaternion(const Quaternion& q, Quaternion& destination)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The whole value is built before it is assigned, so q and destination may be the same object.
    destination = {q.x / length, q.y / length, q.z / length, q.w / length};
    return length;
}

Matrix<1, 3, float>& MultiplyComponents(Matrix<1, 3, float>& destination, const Matrix<1, 3, float>& a,
                                        const Matrix<1, 3, float>& b)
{
    return destination = {a.x * b.x, a.y * b.y, a.z * b.z};
}

Xfm<3, float>& ScaleXfm(Xfm<3, float>& destination, float sx, float sy, float sz)
{
    destination.basis = {{{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}}};
    destination.t = {0, 0, 0};
    return destination;
}

Quaternion& QuaternionFromAxisAngle(Quaternion& destination, float angle, const Matrix<1, 3, float>& axis)
{
    const float s = std::sin(angle / 2);
    return destination = {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

Quaternion& QuaternionFromAngles(Quaternion& destination, float ax, float ay, float az)
{
    const Quaternion qx = {std::sin(ax / 2), 0, 0, std::cos(ax / 2)};
    const Quaternion qy = {0, std::sin(ay / 2), 0, std::cos(ay / 2)};
    const Quaternion qz = {0, 0, std::sin(az / 2), std::cos(az / 2)};
    NormalizeQuaternion(QuaternionMultiply(QuaternionMultiply(qx, qy), qz), destination);
    return destination;
}

void AnglesFromQuaternion(const Quaternion& q, float& ax, float& ay, float& az)
{
    const Matrix<3, 3, float> m = QuaternionToMatrix(q);
    const float s = m.m[0][2];
    // s is the sine of ay. Away from the poles each atan2 pair shares the factor cos(ay), which
    // cancels. At the poles that factor is 0 and the pairs carry no angle, so the other branches
    // use different entries; they also keep a rounded s beyond 1 out of asin.
    if (s > -1 && s < 1) {
        ay = std::asin(s);
        ax = std::atan2(-m.m[1][2], m.m[2][2]);
        az = std::atan2(-m.m[0][1], m.m[0][0]);
    } else if (s <= -1) {
        ay = -1.5707964f;
        ax = -std::atan2(m.m[1][0], m.m[1][1]);
        az = 0;
    } else {
        ay = 1.5707964f;
        ax = std::atan2(m.m[1][0], m.m[1][1]);
        az = 0;
    }
}

Quaternion& ShortestArcQuaternion(Quaternion& destination, const Matrix<1, 3, float>& from,
                                  const Matrix<1, 3, float>& to)
{
    const float d = Dot(from, to);
    if (d >= 0.999998f)
        return destination = {0, 0, 0, 1};
    // Opposite vectors have a cross product near zero and 1 + d near 0, which would leave nothing
    // to normalise, so a fixed axis is used.
    if (d <= -0.999998f)
        return destination = from.z <= 0 ? Quaternion{0, 0, 1, 0} : Quaternion{0, 1, 0, 0};
    const Matrix<1, 3, float> axis = Cross(from, to);
    // Normalising (cross, 1 + dot) gives the half angle without trigonometry: at 90 degrees the
    // axis length and w are both 1 and become 0.7071, the sine and cosine of 45 degrees.
    NormalizeQuaternion({axis.x, axis.y, axis.z, 1 + d}, destination);
    return destination;
}

}  // namespace Ostrel

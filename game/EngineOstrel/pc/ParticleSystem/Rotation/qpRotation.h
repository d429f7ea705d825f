#pragma once
// Rotation and vector operations the particle emitters and pools share, in the math library's
// conventions: quaternions (x, y, z, w) with w the scalar part, row vectors, and products as
// Ostrel::QuaternionMultiply makes them. Ostrel::NormalizeWithLength is the math library's.

#include "Win/Math/Matrix.h"
#include "Win/Math/Quaternion.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

// destination = q / |q|; returns |q|. A zero quaternion gives non-finite components.
float NormalizeQuaternion(const Quaternion& q, Quaternion& destination);
// (a.x b.x, a.y b.y, a.z b.z).
Matrix<1, 3, float>& MultiplyComponents(Matrix<1, 3, float>& destination, const Matrix<1, 3, float>& a,
                                        const Matrix<1, 3, float>& b);
// The basis diag(sx, sy, sz) and no translation.
Xfm<3, float>& ScaleXfm(Xfm<3, float>& destination, float sx, float sy, float sz);
// (axis sin(angle / 2), cos(angle / 2)); the axis is taken as it is, not normalised.
Quaternion& QuaternionFromAxisAngle(Quaternion& destination, float angle, const Matrix<1, 3, float>& axis);
// The rotation about x by ax, then about y by ay, then about z by az, normalised.
Quaternion& QuaternionFromAngles(Quaternion& destination, float ax, float ay, float az);
// The angles QuaternionFromAngles takes back from a rotation; at the poles (the matrix's [0][2]
// at or beyond +-1) ay is +-pi/2, az 0 and ax takes the whole turn about the other axes.
void AnglesFromQuaternion(const Quaternion& q, float& ax, float& ay, float& az);
// The shortest rotation that turns unit vector `from` into unit vector `to`: the identity for
// agreeing directions, a half turn about z (or about y when from.z > 0) for opposite ones.
Quaternion& ShortestArcQuaternion(Quaternion& destination, const Matrix<1, 3, float>& from,
                                  const Matrix<1, 3, float>& to);

}  // namespace Ostrel

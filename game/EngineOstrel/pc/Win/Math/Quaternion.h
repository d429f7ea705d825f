#pragma once
// Rotation quaternions in the row-vector convention of Matrix.h: the matrix of a product is the
// product of the matrices in the same order, QuaternionToMatrix(a x b) = M(a) x M(b).
// Nothing here normalises: inputs are taken as unit length.

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel {

struct Quaternion {
    float x, y, z, w;  // w is the scalar part
};

// The rotation a followed by the rotation b (the Hamilton product b a).
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
inline Quaternion& QuaternionMultiplyTo(const Quaternion& a, const Quaternion& b, Quaternion& out)
{
    return out = QuaternionMultiply(a, b);
}
inline Quaternion& QuaternionMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b)
{
    return out = QuaternionMultiply(a, b);
}

Matrix<3, 3, float> QuaternionToMatrix(const Quaternion& q);
inline Matrix<3, 3, float>& QuaternionToMatrixTo(const Quaternion& q, Matrix<3, 3, float>& out)
{
    return out = QuaternionToMatrix(q);
}
inline Matrix<3, 3, float>& QuaternionToMatrix(Matrix<3, 3, float>& out, const Quaternion& q)
{
    return out = QuaternionToMatrix(q);
}

// The quaternion of a rotation basis (q or -q). A basis with scale gives a quaternion scaled
// with it.
Quaternion QuaternionFromMatrix(const Matrix<3, 3, float>& basis);
// The translation is ignored.
inline Quaternion QuaternionFromMatrix(const Xfm<3, float>& xfm)
{
    return QuaternionFromMatrix(xfm.basis);
}

// Spherical interpolation along the shorter arc; nearly equal inputs are interpolated linearly.
// The result is not renormalised.
Quaternion& QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& out);

}  // namespace Ostrel

#pragma once
// Affine transforms: a basis (rotation and scale; row i is the image of axis i) followed by a
// translation, applied as p' = p x basis + t. Composing a followed by b gives basis a x b.
// Used as a 4x4, an Xfm<3,float> has its basis rows with 0 and its translation row with 1.

#include "Win/Math/Matrix.h"

namespace Ostrel {

template <int N, class T>
struct Xfm;

template <>
struct Xfm<3, float> {
    Matrix<3, 3, float> basis;
    Matrix<1, 3, float> t;

    Xfm& Identity()
    {
        basis.Identity();
        t = {0, 0, 0};
        return *this;
    }
    // this = this followed by o.
    Xfm& MulAssign(const Xfm& o);
    // Rotation about the vertical y axis by angle radians, zero translation.
    Xfm& YawRotation(float angle)
    {
        basis.YawRotation(angle);
        t = {0, 0, 0};
        return *this;
    }
    // Placed at eye with its z axis pointing from target back to eye and up (0, 1, 0). Eye equal
    // to target, or a view straight up or down, makes a zero-length axis; callers avoid both.
    Xfm& LookAt(const Matrix<1, 3, float>& eye, const Matrix<1, 3, float>& target);
};

template <>
struct Xfm<2, float> {
    Matrix<2, 2, float> basis;
    Matrix<1, 2, float> t;

    Xfm& Identity()
    {
        basis.Identity();
        t = {0, 0};
        return *this;
    }
};

static_assert(sizeof(Xfm<3, float>) == 48 && sizeof(Xfm<2, float>) == 24);

// out = p x basis + t; out may be p.
Matrix<1, 3, float>& TransformPoint(Matrix<1, 3, float>& out, const Matrix<1, 3, float>& p, const Xfm<3, float>& xfm);
inline Matrix<1, 3, float> TransformPoint(const Matrix<1, 3, float>& p, const Xfm<3, float>& xfm)
{
    Matrix<1, 3, float> out;
    return TransformPoint(out, p, xfm);
}

// a applied first, then b: basis = a.basis x b.basis, t = a.t x b.basis + b.t. out may be a or b.
Xfm<3, float>& XfmCompose(Xfm<3, float>& out, const Xfm<3, float>& a, const Xfm<3, float>& b);
inline Xfm<3, float> XfmCompose(const Xfm<3, float>& a, const Xfm<3, float>& b)
{
    Xfm<3, float> out;
    return XfmCompose(out, a, b);
}
inline Xfm<3, float>& Xfm<3, float>::MulAssign(const Xfm& o)
{
    return XfmCompose(*this, *this, o);
}

// The inverse by adjugate over determinant. A singular basis gives non-finite values; callers
// pass invertible bases only.
Xfm<3, float> InverseXfm(const Xfm<3, float>& x);

// The 2-D transform in the z = 0 plane: its basis and offset with z kept as it is.
Xfm<3, float> WidenXfm(const Xfm<2, float>& transform);

// The 2-D composition: a applied first, then b.
Xfm<2, float> operator*(const Xfm<2, float>& a, const Xfm<2, float>& b);

// Whether any of the six floats differs.
bool XfmNotEqual2(const Xfm<2, float>& a, const Xfm<2, float>& b);
// The inverse of a 2-D transform; a singular basis gives non-finite values.
Xfm<2, float> InverseXfm2(const Xfm<2, float>& x);

// The 4x4 products with an Xfm<3,float> taken as a 4x4.
Matrix<4, 4, float> MultiplyXfm4x4(const Xfm<3, float>& x, const Matrix<4, 4, float>& m);
Matrix<4, 4, float> Multiply4x4Xfm(const Matrix<4, 4, float>& m, const Xfm<3, float>& x);

}  // namespace Ostrel

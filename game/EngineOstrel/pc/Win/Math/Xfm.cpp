/*
 * Applies, composes and inverts affine transforms in 3-D and 2-D, and multiplies the 3-D ones with
 * 4x4 matrices. The 3-D functions rest on the row-vector products of Matrix.h, so a translation is
 * always carried through the basis of whatever is applied after it.
 */
#include "Win/Math/Xfm.h"

namespace Ostrel {

Matrix<1, 3, float>& TransformPoint(Matrix<1, 3, float>& out, const Matrix<1, 3, float>& p, const Xfm<3, float>& xfm)
{
    return out = VectorTimesMatrix3x3(p, xfm.basis) + xfm.t;
}

Xfm<3, float>& XfmCompose(Xfm<3, float>& out, const Xfm<3, float>& a, const Xfm<3, float>& b)
{
    Xfm<3, float> r;
    MatrixMultiply3x3(r.basis, a.basis, b.basis);
    // From (p x A + ta) x B + tb: a's offset goes through b's basis, then b's own is added.
    // Writing to r keeps a and b intact when out is one of them.
    r.t = VectorTimesMatrix3x3(a.t, b.basis) + b.t;
    return out = r;
}

Xfm<3, float>& Xfm<3, float>::LookAt(const Matrix<1, 3, float>& eye, const Matrix<1, 3, float>& target)
{
    const Matrix<1, 3, float> f = Normalize(eye - target);
    // (0, 1, 0) x f
    const Matrix<1, 3, float> s = Normalize(Matrix<1, 3, float>{f.z, 0.0f, -f.x});
    const Matrix<1, 3, float> u = Cross(f, s);
    basis.m[0][0] = s.x, basis.m[0][1] = s.y, basis.m[0][2] = s.z;
    basis.m[1][0] = u.x, basis.m[1][1] = u.y, basis.m[1][2] = u.z;
    basis.m[2][0] = f.x, basis.m[2][1] = f.y, basis.m[2][2] = f.z;
    t = eye;
    return *this;
}

Xfm<3, float> InverseXfm(const Xfm<3, float>& x)
{
    const auto& m = x.basis.m;
    const float determinant = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Xfm<3, float> r;
    r.basis = Adjugate3(x.basis);
    for (auto& row : r.basis.m)
        for (float& e : row)
            e /= determinant;
    // Needs the basis already divided by the determinant. For basis 2I and t = (4, 0, 0) the
    // inverse has basis 0.5I and t = (-2, 0, 0), which takes (6, 0, 0) back to (1, 0, 0).
    r.t = VectorTimesMatrix3x3(-x.t, r.basis);
    return r;
}

Xfm<3, float> WidenXfm(const Xfm<2, float>& transform)
{
    Xfm<3, float> xfm;
    xfm.basis.m[0][0] = transform.basis.m[0][0];
    xfm.basis.m[0][1] = transform.basis.m[0][1];
    xfm.basis.m[0][2] = 0;
    xfm.basis.m[1][0] = transform.basis.m[1][0];
    xfm.basis.m[1][1] = transform.basis.m[1][1];
    xfm.basis.m[1][2] = 0;
    xfm.basis.m[2][0] = 0;
    xfm.basis.m[2][1] = 0;
    xfm.basis.m[2][2] = 1;
    xfm.t = {transform.t.x, transform.t.y, 0};
    return xfm;
}

Xfm<2, float> operator*(const Xfm<2, float>& a, const Xfm<2, float>& b)
{
    Xfm<2, float> r;
    r.basis = Matrix<2, 2, float>::Multiply(a.basis, b.basis);
    r.t = {a.t.x * b.basis.m[0][0] + a.t.y * b.basis.m[1][0] + b.t.x,
           a.t.x * b.basis.m[0][1] + a.t.y * b.basis.m[1][1] + b.t.y};
    return r;
}

// Compares exactly, so a transform holding a NaN differs even from itself.
bool XfmNotEqual2(const Xfm<2, float>& a, const Xfm<2, float>& b)
{
    return !(a.basis.m[0][0] == b.basis.m[0][0] && a.basis.m[0][1] == b.basis.m[0][1] &&
             a.basis.m[1][0] == b.basis.m[1][0] && a.basis.m[1][1] == b.basis.m[1][1] && a.t == b.t);
}

Xfm<2, float> InverseXfm2(const Xfm<2, float>& x)
{
    const float a = x.basis.m[0][0], b = x.basis.m[0][1], c = x.basis.m[1][0], e = x.basis.m[1][1];
    // The determinant. Scales 2 and 4 with offset (6, 8) give g = 8, inverse scales 0.5 and 0.25,
    // and offset (-3, -2).
    const float g = a * e - c * b;
    Xfm<2, float> r;
    r.basis.m[0][0] = e / g, r.basis.m[0][1] = -b / g;
    r.basis.m[1][0] = -c / g, r.basis.m[1][1] = a / g;
    r.t = {-(x.t.x * r.basis.m[0][0] + x.t.y * r.basis.m[1][0]), -(x.t.x * r.basis.m[0][1] + x.t.y * r.basis.m[1][1])};
    return r;
}

namespace {

// The last column (0, 0, 0, 1) lets a row vector (x, y, z, 1) pick up the translation and keep its
// 1.
Matrix<4, 4, float> AsMatrix4x4(const Xfm<3, float>& x)
{
    Matrix<4, 4, float> r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = x.basis.m[i][j];
        r.m[i][3] = 0.0f;
    }
    r.m[3][0] = x.t.x, r.m[3][1] = x.t.y, r.m[3][2] = x.t.z, r.m[3][3] = 1.0f;
    return r;
}

}  // namespace

// Under row vectors the left factor acts first: here x and then m, in Multiply4x4Xfm m and then x.
Matrix<4, 4, float> MultiplyXfm4x4(const Xfm<3, float>& x, const Matrix<4, 4, float>& m)
{
    return Matrix<4, 4, float>::Multiply(AsMatrix4x4(x), m);
}

Matrix<4, 4, float> Multiply4x4Xfm(const Matrix<4, 4, float>& m, const Xfm<3, float>& x)
{
    return Matrix<4, 4, float>::Multiply(m, AsMatrix4x4(x));
}

}  // namespace Ostrel

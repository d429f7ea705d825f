#include "Win/Math/Matrix.h"

namespace Ostrel {

Matrix<3, 3, float>& MatrixMultiply3x3(Matrix<3, 3, float>& out, const Matrix<3, 3, float>& a,
                                       const Matrix<3, 3, float>& b)
{
    Matrix<3, 3, float> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return out = r;
}

Matrix<1, 3, float>& VectorTimesMatrix3x3(Matrix<1, 3, float>& out, const Matrix<1, 3, float>& v,
                                          const Matrix<3, 3, float>& m)
{
    const Matrix<1, 3, float> r = {
        v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
        v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
        v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2],
    };
    return out = r;
}

// Entry [i][j] is the cofactor of a[j][i], its sign folded into the order of the subtraction.
// InverseXfm divides the result by the determinant: diag(2, 3, 4) gives diag(12, 8, 6), and over
// 24 that is diag(1/2, 1/3, 1/4).
Matrix<3, 3, float> Adjugate3(const Matrix<3, 3, float>& m)
{
    const auto& a = m.m;
    Matrix<3, 3, float> r;
    r.m[0][0] = a[1][1] * a[2][2] - a[2][1] * a[1][2];
    r.m[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    r.m[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    r.m[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    r.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    r.m[1][2] = a[1][0] * a[0][2] - a[0][0] * a[1][2];
    r.m[2][0] = a[1][0] * a[2][1] - a[2][0] * a[1][1];
    r.m[2][1] = a[2][0] * a[0][1] - a[0][0] * a[2][1];
    r.m[2][2] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    return r;
}

// No tolerance is applied: 0 and -0 compare equal, while a NaN entry makes a matrix unequal even
// to itself.
bool BasisEqual(const Matrix<3, 3, float>& a, const Matrix<3, 3, float>& b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(a.m[i][j] == b.m[i][j]))
                return false;
    return true;
}

}  // namespace Ostrel

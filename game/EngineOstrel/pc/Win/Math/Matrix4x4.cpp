/*
 * Computes the 4x4 determinant and adjugate from 3x3 minors, with Minor doing the work for both.
 */
#include "Win/Math/Matrix.h"

namespace Ostrel {

namespace {

// The determinant of m without row `row` and column `column`.
float Minor(const Matrix<4, 4, float>& m, int row, int column)
{
    float a[3][3];
    for (int i = 0, r = 0; i < 4; ++i) {
        if (i == row)
            continue;
        // c restarts for each kept row and r advances only past kept rows, so row 1, column 2
        // leaves rows 0, 2, 3 and columns 0, 1, 3.
        for (int j = 0, c = 0; j < 4; ++j)
            if (j != column)
                a[r][c++] = m.m[i][j];
        ++r;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

}  // namespace

float Determinant4x4(const Matrix<4, 4, float>& m)
{
    return m.m[0][0] * Minor(m, 0, 0) - m.m[0][1] * Minor(m, 0, 1) + m.m[0][2] * Minor(m, 0, 2) -
           m.m[0][3] * Minor(m, 0, 3);
}

Matrix<4, 4, float> Adjugate4x4(const Matrix<4, 4, float>& m)
{
    Matrix<4, 4, float> r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j][i] = ((i + j) % 2 == 0 ? 1.0f : -1.0f) * Minor(m, i, j);
    return r;
}

}  // namespace Ostrel

/*
 * Copies one row of a 3x3 basis out as a vector, and multiplies all nine elements by a factor.
 */
#include "player/basis/basis.h"

namespace tal {

Ostrel::Matrix<1, 3, float> basis_row(const Ostrel::Matrix<3, 3, float>& basis, int row)
{
    return {basis.m[row][0], basis.m[row][1], basis.m[row][2]};
}

Ostrel::Matrix<3, 3, float> scaled_basis(Ostrel::Matrix<3, 3, float> basis, float s)
{
    for (auto& row : basis.m)
        for (float& element : row)
            element *= s;
    return basis;
}

}  // namespace tal

#pragma once
// The rows of a transform's basis as vectors, and a basis scaled as a whole.

#include "Win/Math/Matrix.h"

namespace tal {

Ostrel::Matrix<1, 3, float> basis_row(const Ostrel::Matrix<3, 3, float>& basis, int row);

// Every element times s: the basis of the same turn at s times the size.
Ostrel::Matrix<3, 3, float> scaled_basis(Ostrel::Matrix<3, 3, float> basis, float s);

}  // namespace tal

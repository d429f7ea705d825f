#pragma once
// The 2-D transforms of UI space: a point (x, y) maps to (x a + y c + tx, x b + y d + ty) for
// the basis rows (a, b), (c, d) and the translation (tx, ty).

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Ui {

using Xfm2 = Xfm<2, float>;

// first applied first, then second.
Xfm2 MultiplyXfm2(const Xfm2& first, const Xfm2& second);
// A singular basis gives non-finite values.
Xfm2 InvertXfm2(const Xfm2& x);
Matrix<1, 2, float> TransformPoint2(const Matrix<1, 2, float>& p, const Xfm2& x);
// The same six floats as the images' placement matrix.
Matrix<3, 2, float> ToPlacement(const Xfm2& x);
Xfm2 IdentityXfm2();
bool SameXfm2(const Xfm2& a, const Xfm2& b);

}  // namespace Ostrel::Ui

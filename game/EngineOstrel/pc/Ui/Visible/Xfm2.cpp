/*
 * Builds, combines, inverts and compares the UI transforms, treating points as row vectors, so the
 * left factor of a product acts first.
 */
#include "Ui/Visible/Xfm2.h"

namespace Ostrel::Ui {

Xfm2 MultiplyXfm2(const Xfm2& first, const Xfm2& second)
{
    return first * second;
}

Xfm2 InvertXfm2(const Xfm2& x)
{
    const float a = x.basis.m[0][0], b = x.basis.m[0][1], c = x.basis.m[1][0], d = x.basis.m[1][1];
    const float det = a * d - b * c;
    Xfm2 inverse;
    inverse.basis.m[0][0] = d / det;
    inverse.basis.m[0][1] = -b / det;
    inverse.basis.m[1][0] = -c / det;
    inverse.basis.m[1][1] = a / det;
    // Uses the inverse basis filled in above, so it must come last. A scale of 2 with translation
    // (10, 4) has det 4 and inverts to a scale of 0.5 with translation (-5, -2).
    inverse.t = {-(x.t.x * inverse.basis.m[0][0] + x.t.y * inverse.basis.m[1][0]),
                 -(x.t.x * inverse.basis.m[0][1] + x.t.y * inverse.basis.m[1][1])};
    return inverse;
}

Matrix<1, 2, float> TransformPoint2(const Matrix<1, 2, float>& p, const Xfm2& x)
{
    return {p.x * x.basis.m[0][0] + p.y * x.basis.m[1][0] + x.t.x,
            p.x * x.basis.m[0][1] + p.y * x.basis.m[1][1] + x.t.y};
}

Matrix<3, 2, float> ToPlacement(const Xfm2& x)
{
    Matrix<3, 2, float> placement;
    placement.m[0][0] = x.basis.m[0][0];
    placement.m[0][1] = x.basis.m[0][1];
    placement.m[1][0] = x.basis.m[1][0];
    placement.m[1][1] = x.basis.m[1][1];
    placement.m[2][0] = x.t.x;
    placement.m[2][1] = x.t.y;
    return placement;
}

Xfm2 IdentityXfm2()
{
    Xfm2 x;
    return x.Identity();
}

bool SameXfm2(const Xfm2& a, const Xfm2& b)
{
    // The comparison is exact, and a NaN in the basis is unequal even to itself, so SetTransform
    // then marks the inverse dirty each time.
    return a.basis.m[0][0] == b.basis.m[0][0] && a.basis.m[0][1] == b.basis.m[0][1] &&
           a.basis.m[1][0] == b.basis.m[1][0] && a.basis.m[1][1] == b.basis.m[1][1] && a.t == b.t;
}

}  // namespace Ostrel::Ui

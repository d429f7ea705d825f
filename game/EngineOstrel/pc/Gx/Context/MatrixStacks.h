#pragma once
// The projection and view stacks of a rendering thread, kept in its graphics thread context.
// Entry 0 of each starts as the identity. Draws use the tops current when they are recorded.

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Gx {

struct MatrixStacks {
    static constexpr unsigned kDepth = 16;

    MatrixStacks()
    {
        projections[0].Identity();
        views[0].Identity();
    }

    Matrix<4, 4, float> projections[kDepth];
    unsigned projectionTop = 0;
    Xfm<3, float> views[kDepth];
    unsigned viewTop = 0;
};

}  // namespace Ostrel::Gx

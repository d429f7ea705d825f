/*
 * Turns transforms, projections and colours into the row and byte layouts that BasicDraw's shaders
 * and vertex formats read.
 */
#include <algorithm>

#include "Gx/BasicDraw/BasicDraw.h"

namespace Ostrel::Gx {

void PackXfm(float rows[12], const Xfm<3, float>& xfm)
{
    const float t[3] = {xfm.t.x, xfm.t.y, xfm.t.z};
    for (int j = 0; j < 3; ++j) {
        // Row j gathers column j of the basis with t[j] behind it, so dot((p, 1), row j) is
        // component j of p times the basis plus t.
        rows[j * 4 + 0] = xfm.basis.m[0][j];
        rows[j * 4 + 1] = xfm.basis.m[1][j];
        rows[j * 4 + 2] = xfm.basis.m[2][j];
        rows[j * 4 + 3] = t[j];
    }
}

void PackRotation(float rows[12], const Xfm<3, float>& xfm)
{
    PackXfm(rows, xfm);
    rows[3] = rows[7] = rows[11] = 0.0f;
}

void PackProjection(float rows[16], const Matrix<4, 4, float>& projection)
{
    for (int j = 0; j < 4; ++j) {
        // Transposed like the basis above; row 2, which yields clip z, is negated as well.
        const float sign = j == 2 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            rows[j * 4 + i] = sign * projection.m[i][j];
    }
}

}  // namespace Ostrel::Gx

namespace Ostrel::BasicDraw {

std::uint32_t PackColour(float r, float g, float b, float a)
{
    // Out-of-range components would wrap around in a byte; NaN counts as 0.
    const auto byte = [](float c) {
        const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
        // The cast truncates: 0.5 gives 127.5, stored as 127. (1, 0.5, 0, 1) packs to 0xFF007FFF,
        // red in the lowest byte.
        return static_cast<std::uint32_t>(clamped * 255.0f);
    };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

}  // namespace Ostrel::BasicDraw

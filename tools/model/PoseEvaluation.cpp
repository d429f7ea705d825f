/*
 * Computes the world matrix of every rig bone at a given time of an animation. The time is turned
 * into two neighbouring frames and a fraction; each bone's rest values are replaced by blended
 * track values where a track drives it, then made into a local matrix and combined with the
 * parent's. Results are appended in rig order and read back for children, so a parent has to come
 * before its children. Vectors are treated as rows, so the transform applied first stands on the
 * left of a product.
 */
#include "model/PoseEvaluation.h"

#include <cmath>
#include <string>

namespace tools {
namespace {

using Vector3 = std::array<double, 3>;
using Quaternion = std::array<double, 4>;
using Basis = std::array<std::array<double, 3>, 3>;

struct State {
    Vector3 position, scale;
    Quaternion rotation, scaleOrientation;
};

// Folds ASCII letters only, independent of the locale; other bytes have to match exactly.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

template <std::size_t N>
std::array<double, N> Widened(const std::array<float, N>& value)
{
    std::array<double, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = value[i];
    return out;
}

template <std::size_t N>
std::array<double, N> Lerp(const std::array<float, N>& a, const std::array<float, N>& b, double f)
{
    std::array<double, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = (1 - f) * a[i] + f * b[i];
    return out;
}

Quaternion Slerp(const std::array<float, 4>& a, const std::array<float, 4>& b, double f)
{
    double dot = 0;
    for (int i = 0; i < 4; ++i)
        dot += double(a[i]) * b[i];
    // q and -q are the same rotation, so a negative dot product flips b to blend along the shorter
    // arc.
    const double sign = dot < 0 ? -1 : 1;
    dot = std::fabs(dot);
    double ka = 1 - f, kb = f;
    // For nearly equal rotations the sine of the angle approaches 0, so the plain linear weights
    // are kept instead of dividing by it.
    if (dot < 1 - 1e-5) {
        const double angle = std::acos(dot);
        ka = std::sin((1 - f) * angle) / std::sin(angle);
        kb = std::sin(f * angle) / std::sin(angle);
    }
    Quaternion out;
    for (int i = 0; i < 4; ++i)
        out[i] = ka * a[i] + kb * sign * b[i];
    return out;
}

// Per-frame channels between the frame and the next, constant ones as they are.
template <std::size_t N, class Blend>
std::array<double, N> Channel(const std::vector<std::array<float, N>>& values, std::size_t frame, std::size_t next,
                              double fraction, Blend blend)
{
    // A channel of one value ignores the frame numbers; any other length must reach the index
    // next.
    if (values.size() == 1)
        return Widened(values[0]);
    return blend(values[frame], values[next], fraction);
}

// Each row is the image of one axis. A quarter turn about z (z = w = 0.7071) makes the first row
// 0, 1, 0, so x turns to y.
Basis Rotation(const Quaternion& q)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w},
             {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w},
             {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y}}};
}

Basis Product(const Basis& a, const Basis& b)
{
    Basis out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                out[r][c] += a[r][k] * b[k][c];
    return out;
}

BoneMatrix Local(const State& state)
{
    const Vector3& s = state.scale;
    BoneMatrix local;
    // With equal factors the scale orientation cancels out and is skipped. The first factor then
    // serves all three axes, so 1, 1.0005, 1 scales as 1.
    if (std::fabs(s[0] - s[1]) < 0.001 && std::fabs(s[0] - s[2]) < 0.001) {
        local.basis = Rotation(state.rotation);
        for (auto& row : local.basis)
            for (double& value : row)
                value *= s[0];
    } else {
        const Basis axes = Rotation(state.scaleOrientation);
        Basis scaled;
        // Builds the transposed axes with each column scaled. Multiplying by the axes again gives
        // a stretch along the tilted axes, to which the rotation is applied last.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                scaled[r][c] = axes[c][r] * s[c];
        local.basis = Product(Product(scaled, axes), Rotation(state.rotation));
    }
    local.t = state.position;
    return local;
}

}  // namespace

std::vector<BoneMatrix> EvaluatePose(const RigInput& rig, const AnimationInput& animation, double time)
{
    std::size_t frame = 0, next = 0;
    double fraction = 0;
    if (animation.frameCount >= 2) {
        const double s = time * animation.framesPerSecond;
        // The cycle has frameCount - 1 intervals, so next stays within the frames. With 5 frames
        // at 30 per second, time 0.15 gives s = 4.5, which wraps to frame 0, next 1 and fraction
        // 0.5. The time must not be negative, as the result is cast to an unsigned type.
        frame = std::size_t(std::fmod(std::floor(s), double(animation.frameCount - 1)));
        next = frame + 1;
        fraction = s - std::floor(s);
    }
    std::vector<BoneMatrix> world;
    for (const RigBone& bone : rig.bones) {
        State state{Widened(bone.position), Widened(bone.scale), Widened(bone.rotation),
                    Widened(bone.scaleOrientation)};
        const AnimationTrack* driver = nullptr;
        // The search runs to the end, so the last of several tracks with a matching name drives
        // the bone.
        for (const AnimationTrack& track : animation.tracks)
            if (Folded(track.name) == Folded(bone.name))
                driver = &track;
        // Without a driver, or with no frames, the bone keeps its rest values.
        if (driver != nullptr && animation.frameCount != 0) {
            auto lerp = [](const auto& a, const auto& b, double f) { return Lerp(a, b, f); };
            state.position = Channel(driver->positions, frame, next, fraction, lerp);
            state.rotation = Channel(driver->rotations, frame, next, fraction, Slerp);
            state.scale = Channel(driver->scales, frame, next, fraction, lerp);
            state.scaleOrientation = Channel(driver->scaleOrientations, frame, next, fraction, Slerp);
        }
        BoneMatrix matrix = Local(state);
        if (bone.parent != RigBone::kRoot) {
            const BoneMatrix& parent = world[bone.parent];
            Vector3 t = parent.t;
            // Carries the local offset through the parent's basis and adds the parent's position.
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    t[c] += matrix.t[k] * parent.basis[k][c];
            matrix.basis = Product(matrix.basis, parent.basis);
            matrix.t = t;
        }
        world.push_back(matrix);
    }
    return world;
}

}  // namespace tools

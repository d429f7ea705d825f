// Animations: sampling frames and fractions, poses of kit-written clips against the kit's own
// evaluation, switching animations, the event windows, and what an animation record must hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Animation/AnimationSampler.h"
#include "Win/DataFile/Manager.h"
#include "model/AnimationWriter.h"
#include "model/PoseEvaluation.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"
#include "support/error_text.h"

namespace Ostrel {
namespace {

using testsupport::ErrorOf;

// Builds a small four-bone rig and short clips in memory with the tools writers, packs them into
// one resource block, and checks what the engine reads back. Poses are compared with
// tools::EvaluatePose on the same inputs, event windows with written-out lists or a brute-force
// walk over the loops. Some tests open the block straight from memory; the AnimationTest ones
// mostly write it to a data folder, load it by name and check at teardown that nothing stayed
// alive. kTurn is both the sine and the cosine of 45 degrees, so {0, 0, kTurn, kTurn} in x, y, z,
// w order is a quarter turn about z.
constexpr float kTurn = 0.70710678f;

// Hips, a spine and an arm on the spine, and a tail.
tools::RigInput Figure()
{
    // The second field is the parent's index in this list, so the order matters: Spine and Tail
    // hang on bone 0, Arm on bone 1. Tests also use these indices directly, such as bone 2 for the
    // arm's events.
    tools::RigInput rig;
    rig.bones = {{"Hips", tools::RigBone::kRoot, {0, 1, 0}},
                 {"Spine", 0, {0, 0.5f, 0}},
                 {"Arm", 1, {0.3f, 0.2f, 0}, {0, 0, 0, 1}, {1, 1, 1}},
                 {"Tail", 0, {0, 0, -0.4f}, {0, 0, 0, 1}, {1.5f, 1, 1}, {0, 0, kTurn, kTurn}}};
    return rig;
}

// Frames of a turn about z from 0 to the angle.
std::vector<std::array<float, 4>> TurnAboutZ(std::uint32_t frames, float angle)
{
    // The angle is spread over frames - 1 steps so that the last frame reaches it exactly, which
    // needs at least two frames: one would divide zero by zero. A quaternion holds the half angle,
    // so frame 15 of 31 with angle 1.2 stores the sine and cosine of 0.3.
    std::vector<std::array<float, 4>> turn;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const float half = angle * float(f) / float(frames - 1) / 2;
        turn.push_back({0, 0, std::sin(half), std::cos(half)});
    }
    return turn;
}

// 31 frames at 30 per second: the spine sways and rises, the arm swings with a non-uniform
// scale; "hips" (its name in another case) gets a constant offset; a track for no bone; events
// at 0.1 and 0.95.
tools::AnimationInput Walk()
{
    tools::AnimationInput walk;
    walk.frameCount = 31;
    walk.framesPerSecond = 30;
    tools::AnimationTrack spine{"Spine"};
    spine.rotations = TurnAboutZ(31, 1.2f);
    // Cleared so that the list ends with exactly one entry per frame, whatever a new track starts
    // with. Frame 15 then holds a height of 0.65, which the test of switched animations relies on.
    spine.positions.clear();
    for (int f = 0; f < 31; ++f)
        spine.positions.push_back({0, 0.5f + 0.01f * float(f), 0});
    tools::AnimationTrack arm{"arm"};
    arm.rotations = TurnAboutZ(31, -2.0f);
    arm.scales.clear();
    for (int f = 0; f < 31; ++f)
        arm.scales.push_back({1, 1 + 0.05f * float(f), 1});
    tools::AnimationTrack hips{"hips"};
    // A list of one entry holds for the whole clip, where the spine's list has one for each of the
    // 31 frames.
    hips.positions = {{0, 1.1f, 0.2f}};
    walk.tracks = {spine, arm, hips, tools::AnimationTrack{"Wing"}};
    // The second field is an index into the tracks above, not a bone: Swing sits on "arm" and Flap
    // on "Wing". The events are given latest first, while the window tests expect them back in
    // order of time.
    walk.events = {{0.95f, 1, "Swing"}, {0.1f, 3, "Flap"}};
    return walk;
}

// A clip of one frame with the spine turned a quarter.
tools::AnimationInput Still()
{
    // The frame count keeps its default; tests that need a clip without frames take this one and
    // set the count to 0.
    tools::AnimationInput still;
    tools::AnimationTrack spine{"Spine"};
    spine.rotations = {{0, 0, kTurn, kTurn}};
    still.tracks = {spine};
    return still;
}

// Packs the figure's rig and the clips, in the order given, into the bytes of one resource file.
// The rig is rig 0 and clip i is animation i under the name "clip" + i, which is how the tests
// look them up.
std::vector<std::uint8_t> Block(const std::vector<tools::AnimationInput>& animations)
{
    tools::ResourceWriter writer;
    writer.AddRig("Figure", tools::WriteRig(Figure()));
    for (std::size_t i = 0; i < animations.size(); ++i)
        writer.AddAnimation("clip" + std::to_string(i), tools::WriteAnimation(animations[i]));
    return writer.Write();
}

// Copies the bytes instead of casting the pointer, since an offset into the block need not be
// aligned for a 32-bit read. The value comes out in the host's byte order, and at + 4 must not
// pass the end.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Overwrites four bytes in place and never grows the block, so the other offsets in it stay valid.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// The bone count is asserted first because the loop indexes both sides by it. A failed assertion
// leaves only this helper; the calling test runs on, so the text passed in what has to tell which
// pose was wrong.
void ExpectPose(const Pose& pose, const std::vector<tools::BoneMatrix>& expected, const std::string& what)
{
    ASSERT_EQ(pose.GetBoneCount(), expected.size());
    for (std::size_t bone = 0; bone < expected.size(); ++bone) {
        const Xfm<3, float>& xfm = *pose.GetBoneTransform(int(bone));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(xfm.basis.m[r][c], expected[bone].basis[r][c], 1e-4) << what << " bone " << bone;
        EXPECT_NEAR(xfm.t.x, expected[bone].t[0], 1e-4) << what << " bone " << bone;
        EXPECT_NEAR(xfm.t.y, expected[bone].t[1], 1e-4) << what << " bone " << bone;
        EXPECT_NEAR(xfm.t.z, expected[bone].t[2], 1e-4) << what << " bone " << bone;
    }
}

// The length is the number of steps between frames over the rate: 31 frames at 30 per second give
// 30 / 30 = 1 s. Time 0.25 is then 7.5 steps, so frame 7 with fraction 0.5, and 1.0 is already
// frame 0 of the next pass. Infinity must land on frame 0 as well, and a clip of no length must do
// so at whatever time is asked.
TEST(AnimationSamplingTest, FramesAndFractionsLoopThroughTheFirstFrame)
{
    tools::AnimationInput one = Still();
    tools::AnimationInput none = Still();
    none.frameCount = 0;
    const std::vector<std::uint8_t> bytes = Block({Walk(), one, none});
    const ResourceFile block = ResourceFile::Open(bytes.data(), bytes.size(), 0, "clips.model");
    const AnimationRecord walk = AnimationRecord::Open(block, 0);
    EXPECT_FLOAT_EQ(walk.Duration(), 1.0f);
    EXPECT_EQ(AnimationRecord::Open(block, 1).Duration(), 0.0f);
    EXPECT_EQ(AnimationRecord::Open(block, 2).Duration(), 0.0f) << "no frames last no time";
    struct Case {
        int animation;
        float time;
        std::uint32_t frame;
        float fraction;
    };
    const Case cases[] = {
        {0, 0.0f, 0, 0},  {0, 0.5f, 15, 0},    {0, 0.25f, 7, 0.5f}, {0, 1.0f, 0, 0}, {0, 1.5f, 15, 0}, {0, 31.0f, 0, 0},
        {0, -2.0f, 0, 0}, {0, INFINITY, 0, 0}, {1, 0.0f, 0, 0},     {1, 0.7f, 0, 0}, {1, 12.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const FramePosition at = FrameAt(AnimationRecord::Open(block, std::uint32_t(c.animation)), c.time);
        EXPECT_EQ(at.frame, c.frame) << "animation " << c.animation << " at " << c.time;
        EXPECT_NEAR(at.fraction, c.fraction, 1e-5f) << "animation " << c.animation << " at " << c.time;
    }
}

class AnimationTest : public testing::Test {
protected:
    // Runs after the test body has returned and its local references are gone, so a registry or
    // manager that still exists here means that something kept an object or a file beyond its last
    // user.
    void TearDown() override
    {
        EXPECT_FALSE(ResourceRegistry::TryGet()) << "a resource object was left alive";
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
    }

    // A member rather than a local of each test, so the files outlive every reference the test
    // body holds and are still there during TearDown.
    testsupport::DataFolder m_data{"animation_test"};
};

TEST_F(AnimationTest, PosesOfAKitWrittenClipMatchTheKitsEvaluation)
{
    m_data.Write("figure.model", Block({Walk(), Still()}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<Rig> rig = Rig::Get(resource, 0);
    // The clip was stored as "clip0", so this also checks that the lookup ignores case. The next
    // line checks that asking by index gives the very same object.
    const Reference<Animation> walk = Animation::Get(resource, resource->FindAnimation("CLIP0"));
    EXPECT_EQ(walk.Get(), Animation::Get(resource, 0).Get());
    EXPECT_FLOAT_EQ(walk->GetDuration(), 1.0f);
    const Reference<AnimationInstance> instance = AnimationInstance::Create(rig, walk, 0.0f);
    EXPECT_EQ(instance->GetRig()->Get(), rig.Get());
    for (float time : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 0.999f, 1.0f, 1.3f, 7.45f}) {
        instance->SetTime(time);
        ExpectPose(**instance->GetPose(), tools::EvaluatePose(Figure(), Walk(), time), "at " + std::to_string(time));
    }
    // Time 3.0 lies far outside a clip of one frame, whose pose must not depend on the time.
    const Reference<AnimationInstance> still = AnimationInstance::Create(rig, Animation::Get(resource, 1), 3.0f);
    ExpectPose(**still->GetPose(), tools::EvaluatePose(Figure(), Still(), 3.0), "one frame");
}

// Two different ways of having nothing to play must give the same result: an animation that exists
// but has no frames, and an empty reference. Neither may report events, even over a window of ten
// seconds.
TEST_F(AnimationTest, ClipsWithoutFramesOrWithoutAnAnimationLeaveTheBindPose)
{
    tools::AnimationInput none = Still();
    none.frameCount = 0;
    m_data.Write("figure.model", Block({none}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<Rig> rig = Rig::Get(resource, 0);
    // An input without any settings of its own makes the evaluation return the figure's bind pose.
    const tools::AnimationInput bind;
    for (const Reference<Animation>& animation : {Animation::Get(resource, 0), Reference<Animation>()}) {
        const Reference<AnimationInstance> instance = AnimationInstance::Create(rig, animation, 0.5f);
        ExpectPose(**instance->GetPose(), tools::EvaluatePose(Figure(), bind, 0), "bind pose");
        AnimationEvent events[4];
        EXPECT_EQ(instance->GetEvents(0, 10, events, 4), 0);
    }
}

// Setting an animation touches the bone states at once but leaves the matrices to the next change
// of time. The test reads both sides in between: states through GetBoneState, matrices through
// ExpectPose.
TEST_F(AnimationTest, ANewAnimationShowsOnlyOnceTheTimeChanges)
{
    m_data.Write("figure.model", Block({Walk(), Still()}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<Rig> rig = Rig::Get(resource, 0);
    const Reference<AnimationInstance> instance = AnimationInstance::Create(rig, Animation::Get(resource, 0), 0.5f);
    const std::vector<tools::BoneMatrix> walking = tools::EvaluatePose(Figure(), Walk(), 0.5);
    ExpectPose(**instance->GetPose(), walking, "walking");

    // The instance stays at 0.5, so nothing here triggers a recompute.
    instance->SetAnimation(Animation::Get(resource, 1));
    EXPECT_EQ(instance->GetAnimation()->Get(), Animation::Get(resource, 1).Get());
    const Pose& pose = **instance->GetPose();
    // The still clip drives only the spine: its state stays as the walk left it; the other
    // bones are back to their bind states, though no matrix has been recomputed yet.
    EXPECT_FLOAT_EQ(pose.GetBoneState(1).position[1], 0.5f + 0.01f * 15);
    EXPECT_FLOAT_EQ(pose.GetBoneState(0).position[1], 1.0f);
    EXPECT_FLOAT_EQ(pose.GetBoneState(2).scale[1], 1.0f);
    ExpectPose(pose, walking, "unchanged time");

    // Any time other than 0.5 will do, since the still clip has the same pose throughout; what
    // counts is that the value changes.
    instance->SetTime(0.6f);
    ExpectPose(**instance->GetPose(), tools::EvaluatePose(Figure(), Still(), 0.6), "after a new time");
}

// A copy of one reported event that owns its name, so that rows can be kept after the event array
// is gone and names compare as text.
struct EventRow {
    float time;
    std::string name;
    int bone;
};

// Only the first count entries are read, because GetEvents fills no more than it returns and the
// rest of the array is uninitialised.
std::vector<EventRow> Rows(const AnimationEvent* events, int count)
{
    std::vector<EventRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({events[i].time, events[i].name, events[i].bone});
    return rows;
}

// The time is compared with a tolerance because a later pass adds the clip's length to the stored
// time in floating point; name and bone must match exactly.
MATCHER_P3(IsEvent, time, name, bone, "")
{
    return std::fabs(arg.time - time) < 1e-4f && arg.name == name && arg.bone == bone;
}

// The start of a window belongs to it and the end does not: 0.1 to 0.95 reports Flap but not
// Swing. Reported times keep counting over the loops, so 0.9 to 1.2 gives Swing at 0.95 and Flap
// at 1.1. An end at or before the start gives nothing.
TEST_F(AnimationTest, EventWindowsAreHalfOpenAndWrapAround)
{
    m_data.Write("figure.model", Block({Walk()}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<AnimationInstance> instance =
        AnimationInstance::Create(Rig::Get(resource, 0), Animation::Get(resource, 0), 0.0f);
    // Swing is on the arm's track (bone 2); Flap on a track that names no bone.
    const auto swing = [](float time) { return IsEvent(time, "Swing", 2); };
    const auto flap = [](float time) { return IsEvent(time, "Flap", -1); };
    struct Case {
        // When max is too small the earliest events are kept. The windows up to 1e9 span a billion
        // passes, so the search has to stop once max is reached instead of walking to the end.
        // Matcher is used as the type since ElementsAre and IsEmpty return different ones.
        float from, to;
        std::uint32_t max;
        testing::Matcher<std::vector<EventRow>> events;
    };
    const Case cases[] = {
        {0.9f, 1.2f, 32, testing::ElementsAre(swing(0.95f), flap(1.1f))},
        {0.1f, 0.95f, 32, testing::ElementsAre(flap(0.1f))},
        {0.95f, 1.05f, 32, testing::ElementsAre(swing(0.95f))},
        {0.0f, 0.1f, 32, testing::IsEmpty()},
        {0.5f, 0.5f, 32, testing::IsEmpty()},
        {0.9f, 0.5f, 32, testing::IsEmpty()},
        {2.05f, 3.0f, 32, testing::ElementsAre(flap(2.1f), swing(2.95f))},
        {0.0f, 3.0f, 32,
         testing::ElementsAre(flap(0.1f), swing(0.95f), flap(1.1f), swing(1.95f), flap(2.1f), swing(2.95f))},
        {0.0f, 3.0f, 3, testing::ElementsAre(flap(0.1f), swing(0.95f), flap(1.1f))},
        {0.0f, 1e9f, 2, testing::ElementsAre(flap(0.1f), swing(0.95f))},
        {0.0f, 1e9f, 0, testing::IsEmpty()},
    };
    for (const Case& c : cases) {
        // 32 is the largest max in the table, so the array always has room.
        AnimationEvent events[32];
        const int count = instance->GetEvents(c.from, c.to, events, c.max);
        EXPECT_THAT(Rows(events, count), c.events) << "window " << c.from << " to " << c.to << ", max " << c.max;
    }
}

MATCHER_P2(RowIs, time, name, "")
{
    return std::fabs(arg.time - time) < 1e-4f && arg.name == name;
}

// Steps through 2.5 s as a game loop would, in 75 windows of 1/30 s. Flap at 0.1 falls exactly on
// the boundary at 3 / 30, where a closed window would report it twice and an open one not at all.
// The Swing at 2.95 lies past the end.
TEST_F(AnimationTest, ConsecutiveWindowsReportEveryEventOnce)
{
    m_data.Write("figure.model", Block({Walk()}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<AnimationInstance> instance =
        AnimationInstance::Create(Rig::Get(resource, 0), Animation::Get(resource, 0), 0.0f);
    std::vector<EventRow> seen;
    for (int frame = 0; frame < 75; ++frame) {
        AnimationEvent events[32];
        // The end is computed by the same expression as the next start, so neighbouring windows
        // share the identical float, without gap or overlap.
        const float from = float(frame) / 30, to = float(frame + 1) / 30;
        const std::vector<EventRow> rows = Rows(events, instance->GetEvents(from, to, events, 32));
        seen.insert(seen.end(), rows.begin(), rows.end());
    }
    EXPECT_THAT(seen, testing::ElementsAre(RowIs(0.1f, "Flap"), RowIs(0.95f, "Swing"), RowIs(1.1f, "Flap"),
                                           RowIs(1.95f, "Swing"), RowIs(2.1f, "Flap")));
}

// Every (pass, event) position in [from, to), found by trying every pass that could reach the
// window: pass p holds each event at p x duration + its time.
std::vector<EventRow> EventsByEveryPass(const tools::AnimationInput& clip, double from, double to, std::uint32_t max)
{
    const float duration = tools::AnimationDuration(clip);
    std::vector<tools::AnimationEventInput> events = clip.events;
    // A stable sort keeps events of equal time in the order they were given, which is the order
    // expected from the engine too.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::vector<EventRow> rows;
    // Three spare passes on either side guard against rounding in the division; what they add
    // outside the window is dropped by the test below.
    for (double pass = std::floor(from / duration) - 3; pass <= std::floor(to / duration) + 3; ++pass) {
        for (const tools::AnimationEventInput& event : events) {
            // Computed in double and narrowed only when stored, so the choice of what lies in the
            // window is not blurred by float rounding. Positions come in rising order, so the cut
            // at max keeps the earliest. The bone is a filler that the caller does not compare.
            const double at = pass * duration + event.time;
            if (at >= from && at < to && rows.size() < max)
                rows.push_back({float(at), event.name, -1});
        }
    }
    return rows;
}

TEST_F(AnimationTest, EventWindowsAgreeWithAWalkOverEveryPass)
{
    // 38 frames at 24 per second: a duration of 1.5416666 s that no window lands on by chance;
    // events at the very start, close together and just before the end.
    tools::AnimationInput clip;
    clip.frameCount = 38;
    clip.framesPerSecond = 24;
    clip.tracks = {tools::AnimationTrack{"Wing"}};
    // A and B share a time, so only their given order can separate them, and C follows 0.00001 s
    // later. End lies less than 2 ms before the loop point at 37 / 24 s.
    clip.events = {{0.0f, 0, "Start"}, {0.3f, 0, "A"}, {0.3f, 0, "B"},
                   {0.30001f, 0, "C"}, {1.0f, 0, "D"}, {1.54f, 0, "End"}};
    const double duration = tools::AnimationDuration(clip);
    m_data.Write("figure.model", Block({clip}));
    const Reference<Resource> resource = Resource::GetByName("figure.model");
    const Reference<AnimationInstance> instance =
        AnimationInstance::Create(Rig::Get(resource, 0), Animation::Get(resource, 0), 0.0f);

    // A fixed generator, so that every run tries the same windows.
    std::uint32_t state = 12345;
    // The state wraps at 2^32 by unsigned arithmetic. The low eight bits are shifted out because
    // they repeat after short periods in such a generator. The result lies in 0 to range - 1, and
    // range must not be 0.
    auto next = [&](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    // Ends drawn from frame times, loop boundaries (k x duration as the caller's float) and
    // arbitrary times; half of the windows start where the last one ended.
    auto time = [&] {
        switch (next(3)) {
        case 0:
            return float(next(400)) / 30.0f;
        case 1:
            return float(double(next(9)) * duration);
        default:
            return float(next(1000000)) / 73000.0f;
        }
    };
    float last = 0;
    for (int window = 0; window < 16000; ++window) {
        const float from = next(2) == 0 ? last : time();
        // A quarter of the ends lie on a loop boundary at or after the start: from 2.0, two passes
        // are reached first, so the end is 2, 3 or 4 times the duration. The other ends may
        // precede the start, and then both sides must be empty.
        const float to = next(4) == 0 ? float(double(std::ceil(from / duration) + next(3)) * duration) : time();
        // A quarter of the windows get room for only 0 to 4 events. Even 32 cuts long windows
        // short, as eight passes hold 48 events.
        const std::uint32_t max = next(4) == 0 ? next(5) : 32;
        AnimationEvent events[32];
        const std::vector<EventRow> rows = Rows(events, instance->GetEvents(from, to, events, max));
        const std::vector<EventRow> expected = EventsByEveryPass(clip, from, to, max);
        // Stops at the first wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(rows.size(), expected.size()) << "window " << window << ": " << from << " to " << to;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The name is what tells B from C, because their times differ by less than the
            // tolerance used for the time.
            EXPECT_EQ(rows[i].name, expected[i].name) << "window " << window << " event " << i;
            EXPECT_NEAR(rows[i].time, expected[i].time, 1e-4) << "window " << window << " event " << i;
        }
        last = to;
    }
}

TEST_F(AnimationTest, BadAnimationsAreRefusedNamingAnimationAndFault)
{
    const std::vector<std::uint8_t> good = Block({Walk()});
    // Offset 44 leads to the table of animation offsets, whose first entry is the position of
    // record 0. Offsets inside the record, such as the one to the events at 36, count from the
    // record's own start.
    const std::uint32_t record = Get32(good, Get32(good, 44));
    const std::uint32_t events = record + Get32(good, record + 36);
    const std::string animation = "Animation 0 of \"bad.model\" ";
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string error;
    };
    // Within the record, 16 holds the offset of the tracks, 20 the frame count, 24 the rate and 32
    // the event count. Events take 12 bytes each, with the track at 4 and the name's offset at 8.
    // In the last case the +16 and -16 cancel out, so the write lands 32 bytes into the track
    // table. Track 4 is the first index that four tracks do not have.
    const Case cases[] = {
        {[&](auto& b) { Put32(b, record + 24, 0); }, animation + "has 31 frames at a rate of 0.0 frames per second"},
        {[&](auto& b) { Put32(b, record + 24, 0x7FC00000); },
         animation + "has 31 frames at a rate of nan frames per second"},
        {[&](auto& b) { Put32(b, record + 20, 100000); },
         animation + "has its samples of 4 tracks over 100000 frames outside the block"},
        {[&](auto& b) { Put32(b, record + 16, 0); }, animation + "has its table of 4 tracks outside the block"},
        {[&](auto& b) { Put32(b, record + 32, 1000); }, animation + "has its table of 1000 events outside the block"},
        {[&](auto& b) { b[events + 12 + 4] = 4; }, animation + "has event 1 on track 4 of 4"},
        {[&](auto& b) { Put32(b, events + 8, 0xFFFFFF); },
         animation + "has event 0 whose name does not end within the block"},
        {[&](auto& b) { Put32(b, record + 16 + Get32(good, record + 16) - 16 + 32, 0xFFFFFF); },
         animation + "has track 2 whose name does not end within the block"},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so the error can only come from its own change.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        const ResourceFile block = ResourceFile::Open(bytes.data(), bytes.size(), 0, "bad.model");
        EXPECT_EQ(ErrorOf([&] { AnimationRecord::Open(block, 0); }), c.error);
    }

    // 2^30 + 5 frames of rotations take 20 bytes past 2^32: a size in 32 bits would wrap to the
    // 20 bytes that five real frames hold.
    tools::AnimationInput turn;
    turn.frameCount = 5;
    tools::AnimationTrack spine{"Spine"};
    spine.rotations = TurnAboutZ(5, 1.0f);
    turn.tracks = {spine};
    std::vector<std::uint8_t> wrapped = Block({turn});
    // Replaces the frame count of 5 but leaves the samples as they are, at 4 bytes per rotation.
    Put32(wrapped, Get32(wrapped, Get32(wrapped, 44)) + 20, (1u << 30) + 5);
    const ResourceFile block = ResourceFile::Open(wrapped.data(), wrapped.size(), 0, "bad.model");
    EXPECT_EQ(ErrorOf([&] { AnimationRecord::Open(block, 0); }),
              animation + "has its samples of 1 tracks over 1073741829 frames outside the block");
    // The contents are valid here despite the name; the fault is the index, as one animation
    // leaves 0 as the only valid one.
    m_data.Write("bad.model", good);
    EXPECT_EQ(ErrorOf([&] { Animation::Get(Resource::GetByName("bad.model"), 1); }),
              "Animation 1 of \"bad.model\" does not exist: the file has 1 animations");
}

}  // namespace
}  // namespace Ostrel

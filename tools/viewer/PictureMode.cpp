/*
 * Loads an image or an anim by its name's ending and draws it scaled to fit a given space.
 * ShowPicture opens the window, builds a PictureMode and calls DrawFrame once per frame, putting
 * the returned caption in the status line. An image is drawn the same way each time, while for an
 * anim a counter in Impl is turned into a sequence and a step within it.
 */
#include "PictureMode.h"

#include <algorithm>

#include "Gfx/Image/Anim.h"
#include "Gfx/Image/Image.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Modes.h"
#include "Win/Os/Format.h"

namespace viewer {

namespace {

constexpr unsigned kEngineFramesPerPicture = 5;  // 12 pictures a second at 60
constexpr unsigned kPlaysPerSequence = 2;

Ostrel::Matrix<3, 2, float> Placement(float scale, float x, float y)
{
    Ostrel::Matrix<3, 2, float> transform = {};
    transform.m[0][0] = transform.m[1][1] = scale;
    transform.m[2][0] = x;
    transform.m[2][1] = y;
    return transform;
}

// The smaller ratio wins, so both sides fit: 1856 x 492 in a room of 928 x 492 gives min(0.5, 1) =
// 0.5. A room shrunk below zero gives 0 rather than a mirrored picture.
float Fit(float roomWidth, float roomHeight, float width, float height)
{
    return std::max(std::min(roomWidth / width, roomHeight / height), 0.0f);
}

}  // namespace

struct PictureMode::Impl {
    Ostrel::Reference<Ostrel::Image> image;
    Ostrel::Reference<Ostrel::Anim> anim;
    std::string name;
    unsigned tick = 0;
};

bool PictureMode::Handles(const std::string& name)
{
    return name.ends_with(".image") || name.ends_with(".anim");
}

PictureMode::PictureMode(const std::string& name) : m_impl(std::make_unique<Impl>())
{
    m_impl->name = name;
    if (name.ends_with(".image"))
        m_impl->image = Ostrel::Image::GetByName(name.c_str());
    else
        m_impl->anim = Ostrel::Anim::GetByName(name.c_str());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
PictureMode::~PictureMode() = default;

std::string PictureMode::DrawFrame(float roomWidth, float roomHeight, float cx, float cy)
{
    Impl& s = *m_impl;
    if (s.image) {
        // The picture's centre at the room's centre.
        const float scale = Fit(roomWidth, roomHeight, s.image->GetWidthF(), s.image->GetHeightF());
        const float* origin = s.image->GetOrigin();
        // The placement is where the image's origin lands. A 100 x 60 image with origin (0, 0) at
        // scale 2 goes to (cx - 100, cy - 60).
        s.image->Draw(Placement(scale, cx - scale * (s.image->GetWidthF() / 2 - origin[0]),
                                cy - scale * (s.image->GetHeightF() / 2 - origin[1])),
                      0xFFFFFF, 255, 0);
        return Ostrel::FormatString("%s  %u x %u", s.name.c_str(), s.image->GetWidth(), s.image->GetHeight());
    }
    Ostrel::Anim& anim = *s.anim;
    if (anim.GetSequenceCount() == 0)
        return s.name + "  no sequences";
    // Which sequence plays now, and which step of it.
    const auto steps = [&](unsigned sequence) {
        // An empty sequence counts as one frame, so total is never 0 and the modulo below is
        // valid.
        return std::max(anim.GetSequenceLength(int(sequence)), 1u) * kPlaysPerSequence;
    };
    unsigned total = 0;
    for (unsigned sequence = 0; sequence < anim.GetSequenceCount(); ++sequence)
        total += steps(sequence);
    // With lengths 3, 0 and 4 the sequences take 6, 2 and 8 steps, 16 in all. Tick 40 gives step
    // 8; taking off 6 and then 2 leaves step 0 of sequence 2. As step is below total, the search
    // ends within the sequences.
    unsigned step = (s.tick++ / kEngineFramesPerPicture) % total;
    unsigned sequence = 0;
    while (step >= steps(sequence))
        step -= steps(sequence++);
    const unsigned length = anim.GetSequenceLength(int(sequence));
    if (length == 0)
        return Ostrel::FormatString("%s  sequence %u: no frames", s.name.c_str(), sequence);
    const unsigned frameIndex = anim.GetSequenceStart(int(sequence)) + step % length;
    const Ostrel::Reference<Ostrel::AnimFrame> frame = Ostrel::Anim::GetFrame(s.anim, int(frameIndex));
    const Ostrel::Anim::Picture& picture = anim.GetPicture(frame->pictureIndex);
    // The frame's origin at the room's centre, so that the frames keep their registration.
    const float scale = Fit(roomWidth / 2, roomHeight / 2, picture.widthF, picture.heightF);
    // The frame hangs from its origin, so fitting it to half the room keeps it inside even when
    // the origin is at a corner of the picture.
    frame->Draw(Placement(scale, cx, cy), 0xFFFFFF, 255, 0);
    return Ostrel::FormatString("%s  sequence %u  frame %u (%u of %u)", s.name.c_str(), sequence, frameIndex,
                                step % length + 1, length);
}

bool ShowsPicture(const std::string& name)
{
    return PictureMode::Handles(name);
}

void ShowPicture(const std::string& name)
{
    OpenWindow("Texture viewer - " + name);
    PictureMode picture(name);
    g_started = true;
    for (;;) {
        Ostrel::Gx::ClearRenderTarget(0x303030);
        // Fitted below the text line.
        DrawStatusLine(picture.DrawFrame(Ostrel::Gx::GetWindowWidthF() - 32.0f, Ostrel::Gx::GetWindowHeightF() - 48.0f,
                                         0.0f, -16.0f));
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer

/*
 * Plays the boot splashes in table order while volumes load. All splash volumes are requested
 * first and then the global ones, so loading goes on during the fades. Each splash waits for its
 * own volume, then runs one full open and close of the shared screen transition. Every wait loop
 * advances frames, which keeps the program running until the global volumes can be returned.
 */
#include "services/boot/boot_splashes.h"

#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "Win/DataFile/DataFile.h"
#include "Win/File/File.h"
#include "services/cursor/mouse_cursor.h"
#include "services/front_end/reference_view.h"

namespace tal {

const std::array<boot_splash, 4> boot_splashes = {{
    {"Splash_Legal.vol", "Legal.image"},
    {"splash_LV.vol", "LV_Logo.image"},
    {"splash_TV.vol", "TV_Logo.image"},
    {"splash_OS.vol", "EngineOstrel.image"},
}};

namespace {

// A splash without its picture still fades and holds, on white.
Ostrel::Reference<Ostrel::Image> take_image(const char* name)
{
    // Only file errors are turned into an empty reference; other exceptions pass through.
    try {
        return Ostrel::Image::GetByName(name);
    } catch (const Ostrel::File::xBase&) {
        return {};
    }
}

}  // namespace

void show_splash_image(const Ostrel::Reference<Ostrel::Image>& image, const Ostrel::Reference<Ostrel::Image>&, int,
                       std::uint32_t hold_frames)
{
    Ostrel::Matrix<3, 2, float> identity = {};
    identity.m[0][0] = identity.m[1][1] = 1.0f;
    Ostrel::Transition::Open();
    // Opening comes before this test, since a transition still closed from the previous splash
    // would end the loop at once.
    while (!Ostrel::Transition::IsClosed()) {
        Ostrel::Gx::PushViewXfm();
        set_reference_view();
        // Closing only starts the fade-out. With a hold of 120 the loop goes on drawing after that
        // count until the screen is covered, so the picture stays visible as it fades.
        if (Ostrel::Transition::FramesOpen() >= hold_frames)
            Ostrel::Transition::Close();
        Ostrel::Gx::ClearRenderTarget(0xFFFFFF);
        if (image)
            image->Draw(identity, 0xFFFFFF, 255, 0);
        // Balances the push above, so the reference view lasts for this frame's drawing only.
        Ostrel::Gx::PopViewXfm();
        Ostrel::AdvanceFrame();
    }
}

boost::shared_ptr<global_volumes> show_boot_splashes(sound_engine*)
{
    Ostrel::Gx::GetMainWindow()->SetMouseCallback(draw_mouse_cursor);
    Ostrel::Transition::Set(0.0f, 0.0f);
    std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> volumes;
    for (const boot_splash& splash : boot_splashes)
        volumes.push_back(Ostrel::DataFile::LoadVolumeWithFlag(splash.volume, 1, 0));
    boost::shared_ptr<global_volumes> global = make_global_volumes();
    for (std::size_t i = 0; i < boot_splashes.size(); ++i) {
        // Index i matches the table because the volumes were pushed in its order. The image is
        // looked up only once its volume is mounted.
        while (!volumes[i]->IsMounted())
            Ostrel::AdvanceFrame();
        show_splash_image(take_image(boot_splashes[i].image), {}, 0, splash_hold_frames);
    }
    // Releases the splash volumes last to first, after the final picture has been shown.
    while (!volumes.empty())
        volumes.pop_back();
    while (!Ostrel::Transition::IsClosed())
        Ostrel::AdvanceFrame();
    for (int frame = 0; frame < 10; ++frame)
        Ostrel::AdvanceFrame();
    // The global volumes may outlast the splashes, so the return waits until no loading is left.
    while (Ostrel::DataFile::IsLoading())
        Ostrel::AdvanceFrame();
    return global;
}

}  // namespace tal

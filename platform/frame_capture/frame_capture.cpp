/*
 * Watches presented frames for the test hooks and saves the ones they ask for as PNG files. Start
 * installs the observer, whose Presented passes each frame on to the free function; that asks the
 * hooks for a path and calls WritePng if it gets one.
 */
#include "frame_capture/frame_capture.h"

#include <png.h>

#include <memory>
#include <vector>

#include "d3d11/opengl.h"
#include "testhooks/testhooks.h"

namespace platform::frame_capture {

namespace {

class PresentWatch final : public d3d11::PresentObserver {
public:
    bool WantsPixels() override { return testhooks::CapturesFrames(); }
    void Presented(HWND window, const std::uint8_t* rgba, UINT width, UINT height) override
    {
        frame_capture::Presented(window, rgba, width, height);
    }
    bool SkipsBlanks() override { return testhooks::Deterministic(); }
};

}  // namespace

void Start()
{
    d3d11::SetPresentObserver(std::make_shared<PresentWatch>());
}

void Presented(HWND window, const std::uint8_t* rgba, UINT width, UINT height)
{
    // Asked at every present, with pixels or without, so the hooks also hear of frames that are
    // not captured.
    const std::string capture = testhooks::FramePresented(window);
    if (!capture.empty() && rgba != nullptr && !WritePng(capture, rgba, width, height))
        testhooks::Fail("cannot write \"" + capture + "\"");
}

bool WritePng(const std::string& path, const std::uint8_t* rgba, UINT width, UINT height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // Drops alpha: pixel 1 reads bytes 4 to 6 and writes bytes 3 to 5.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace platform::frame_capture

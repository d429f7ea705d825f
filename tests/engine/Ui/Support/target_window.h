#pragma once
// A window of the calling thread that renders into an offscreen target, so that drawing through
// the frame step (its bind and last-render callbacks) can be read back pixel by pixel. Needs the
// thread's graphics context on the OpenGL backend.

#include <array>
#include <cstdint>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/FrameWindow.h"

namespace Ostrel::Testing {

class TargetWindow final : public Gx::FrameWindow {
public:
    TargetWindow(int width, int height);
    ~TargetWindow() override;

    // Binds the target, clears it to the colour (0xRRGGBB) and sets the centred pixel projection.
    void Begin(std::uint32_t clearColour);
    // The frame step's flush (last-render callbacks included), then the target read back.
    void Finish();
    // The colour of the pixel covering the unit square above and right of (x, y), from the centre.
    std::array<int, 3> At(int x, int y) const;

    void Bind() override;
    void DrawLetterbox() override {}
    bool MouseInside() const override { return false; }
    bool HasMouseCallback() const override { return false; }
    void CallMouseCallback() override {}
    void Present(UINT) override {}
    int ClientWidth() const override { return m_width; }
    int ClientHeight() const override { return m_height; }
    float RefreshRate() const override { return 0.0f; }

private:
    int m_width;
    int m_height;
    std::shared_ptr<Gx::ThreadContext> m_context;
    ComPtr<ID3D11Texture2D> m_target;
    ComPtr<ID3D11RenderTargetView> m_targetView;
    ComPtr<ID3D11Texture2D> m_depth;
    ComPtr<ID3D11DepthStencilView> m_depthView;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace Ostrel::Testing

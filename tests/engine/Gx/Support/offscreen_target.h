#pragma once
// A colour and depth target of the thread's graphics context for pixel tests on the real driver:
// a frame is drawn into it, submitted and read back pixel by pixel.

#include <array>
#include <cstdint>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Win/Math/Matrix.h"

namespace Ostrel::Testing {

class OffscreenTarget {
public:
    OffscreenTarget(Gx::ThreadContext& context, UINT width, UINT height);

    // Starts a frame into the target cleared to the colour (0xRRGGBB), with the projection and
    // view given; by default one unit a pixel, the origin at the centre, y up, seen down -z.
    void Begin(std::uint32_t clearColour);
    void Begin(std::uint32_t clearColour, const Matrix<4, 4, float>& projection);
    void Begin(std::uint32_t clearColour, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view);
    // Submits the frame and reads the target back.
    void Finish();
    // Red, green, blue and alpha of column x, row y counted from the top left, as last read back.
    std::array<int, 4> Pixel(int x, int y) const;

private:
    Gx::ThreadContext& m_context;
    UINT m_width;
    UINT m_height;
    ComPtr<ID3D11Texture2D> m_target;
    ComPtr<ID3D11RenderTargetView> m_targetView;
    ComPtr<ID3D11Texture2D> m_depth;
    ComPtr<ID3D11DepthStencilView> m_depthView;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace Ostrel::Testing

/*
 * Gives a test a render target that the frame step treats as a window, and reads its pixels back
 * to the CPU. The constructor builds the colour and depth targets and attaches the window; Begin
 * starts a frame, Finish flushes the drawing and copies the target into m_pixels, and At looks a
 * pixel up there. At therefore needs a Finish before it.
 */
#include "engine/Ui/Support/target_window.h"

#include <gtest/gtest.h>

#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "d3d11/opengl.h"

namespace Ostrel::Testing {

TargetWindow::TargetWindow(int width, int height)
    : m_width(width),
      m_height(height),
      m_context(Gx::ThreadContext::MakeRef())
{
    ID3D11Device* device = m_context->GetDevice().Get();
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = UINT(width);
    desc.Height = UINT(height);
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, m_target.Put()), S_OK);
    EXPECT_EQ(device->CreateRenderTargetView(m_target.Get(), nullptr, m_targetView.Put()), S_OK);
    m_depth = D3d::CreateDepthTexture(device, UINT(width), UINT(height));
    m_depthView = D3d::CreateDepthStencilView(device, m_depth.Get());
    // Attached last, when the views that Bind hands out already exist.
    Gx::AttachWindow(*this);
}

TargetWindow::~TargetWindow()
{
    // Runs before the members are destroyed, so the window is detached while its views are still
    // alive.
    Gx::DetachWindow(*this);
}

void TargetWindow::Bind()
{
    Gx::HACK_SetRenderTarget(m_targetView.Get(), m_depthView.Get());
    Gx::SetViewport(float(m_width), float(m_height));
    Gx::SetPixelProjection();
}

void TargetWindow::Begin(std::uint32_t clearColour)
{
    Gx::BeginThreadFrame(*m_context);
    Gx::ClearRenderTarget(clearColour);
}

void TargetWindow::Finish()
{
    Gx::FlushThread(*m_context);
    EXPECT_EQ(platform::d3d11::ReadBack(m_target.Get(), m_pixels), S_OK);
}

std::array<int, 3> TargetWindow::At(int x, int y) const
{
    // The rows of m_pixels run from the top down while y runs up. At 64x48, (0, 0) is row 23,
    // column 32. Valid x is -32 to 31 and y -24 to 23; nothing checks this.
    const std::size_t row = std::size_t(m_height / 2 - 1 - y), column = std::size_t(m_width / 2 + x);
    const std::uint8_t* p = &m_pixels[(row * std::size_t(m_width) + column) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace Ostrel::Testing

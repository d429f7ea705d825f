/*
 * Draws a frame into a private colour and depth target and copies the pixels to memory. The
 * shorter Begin overloads fill in a projection or view and end in the last one, which starts the
 * frame, binds the target and then clears it. Drawing goes between Begin and Finish, and Pixel
 * reads the copy that Finish made.
 */
#include "engine/Gx/Support/offscreen_target.h"

#include <stdexcept>
#include <string>

#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "d3d11/opengl.h"

namespace Ostrel::Testing {

namespace {

// Accepts S_OK alone, so other success codes such as S_FALSE throw too.
void Check(HRESULT hr, const char* what)
{
    if (hr != S_OK)
        throw std::runtime_error(std::string("offscreen target: ") + what + " failed");
}

}  // namespace

OffscreenTarget::OffscreenTarget(Gx::ThreadContext& context, UINT width, UINT height)
    : m_context(context),
      m_width(width),
      m_height(height)
{
    ID3D11Device* device = context.GetDevice().Get();
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    Check(device->CreateTexture2D(&desc, nullptr, m_target.Put()), "CreateTexture2D");
    Check(device->CreateRenderTargetView(m_target.Get(), nullptr, m_targetView.Put()), "CreateRenderTargetView");
    m_depth = D3d::CreateDepthTexture(device, width, height);
    m_depthView = D3d::CreateDepthStencilView(device, m_depth.Get());
}

void OffscreenTarget::Begin(std::uint32_t clearColour)
{
    // Halves are taken in floating point: a width of 5 spans -2.5 to 2.5.
    const float halfWidth = float(m_width) / 2, halfHeight = float(m_height) / 2;
    Begin(clearColour, Gx::MakeOrthographic(-halfWidth, halfWidth, -halfHeight, halfHeight, 0, 1));
}

void OffscreenTarget::Begin(std::uint32_t clearColour, const Matrix<4, 4, float>& projection)
{
    Xfm<3, float> view;
    Begin(clearColour, projection, view.Identity());
}

void OffscreenTarget::Begin(std::uint32_t clearColour, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view)
{
    Gx::BeginThreadFrame(m_context);
    // Bound before the clear, which acts on the views bound at that point.
    Gx::HACK_SetRenderTarget(m_targetView.Get(), m_depthView.Get());
    Gx::SetViewport(float(m_width), float(m_height));
    Gx::ClearRenderTarget(clearColour);
    Gx::SetProjectionMatrix(projection);
    Gx::SetViewXfm(view);
}

void OffscreenTarget::Finish()
{
    m_context.Submit();
    Check(platform::d3d11::ReadBack(m_target.Get(), m_pixels), "ReadBack");
}

std::array<int, 4> OffscreenTarget::Pixel(int x, int y) const
{
    // Four bytes a pixel, row by row: at width 4, column 1 of row 2 starts at byte (2 * 4 + 1) * 4
    // = 36. Before the first Finish the copy is empty and at() throws; an x past the width reads
    // from a later row.
    const std::uint8_t* p = &m_pixels.at((std::size_t(y) * m_width + std::size_t(x)) * 4);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace Ostrel::Testing

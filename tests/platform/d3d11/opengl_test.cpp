// Pixels drawn by the OpenGL backend, read back from a swap chain's buffer. Every frame is
// recorded into a deferred context and executed as a command list, as the engine does.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "d3d11/comptr.h"
#include "d3d11/d3d11.h"
#include "d3d11/opengl.h"
#include "diagnostics/diagnostics.h"
#include "support/driver_environment.h"
#include "swap_chain.h"
#include "user32/message.h"
#include "user32/sdl_window.h"
#include "user32/window.h"
#include "x_window.h"

using platform::ComPtr;

namespace {

// Draws through a D3D11 device that is backed by OpenGL and compares the resulting bytes and
// diagnostics with worked-out values. The fixture makes an SDL window, device, swap chain, depth
// buffer and one pipeline for textured quads. A frame goes through Begin, which clears and binds
// the state, then Draw for each quad, then Finish, which replays the recorded commands and reads
// the back buffer for At and ExpectNear. Begin has to open each frame that calls Draw, because
// Finish leaves the deferred context without its state. The last two tests use windows of the
// platform's window manager instead.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr UINT kSize = 64;

// Each input is named after a layout semantic with its index appended: POSITION with index 0 is
// read as POSITION0. Renaming one side alone breaks the match. Positions are already in clip
// space, with w fixed at 1.
const char kVertexShader[] = R"(#version 330 core
in vec3 POSITION0;
in vec2 TEXCOORD0;
in vec4 COLOR0;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = vec4(POSITION0, 1.0);
    uv = TEXCOORD0;
    colour = COLOR0;
}
)";

// The texture, the vertex colour and the tint are multiplied, so leaving two of them white shows
// the third unchanged. PS_TEX0 and PS_CB0 are fed through slot 0 of the pixel stage.
const char kPixelShader[] = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform sampler2D PS_TEX0;
layout(std140) uniform PS_CB0 { vec4 tint; };
out vec4 target;
void main() { target = texture(PS_TEX0, uv) * colour * tint; }
)";

// Must stay five packed floats: the layout reads the position at byte 0 and appends the texture
// coordinates at byte 12, and the stride is sizeof(Vertex), 20 bytes.
struct Vertex {
    float x, y, z, u, v;
};

struct Rgba {
    int r, g, b, a;
};

// Slot 0 holds positions and texture coordinates; slot 1 holds one colour read by every
// vertex through a stride of 0, as the basic drawer feeds its per-draw constants.
const D3D11_INPUT_ELEMENT_DESC kLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Builds its window, device and pipeline afresh for each test, so that neither drawing state nor
// diagnostics carry over from one to the next.
class OpenGlTest : public testing::Test {
protected:
    // The order matters: SDL video before the window, the window before the swap chain, the device
    // before its contexts. A fatal failure ends SetUp early and skips the test body, but TearDown
    // still runs on whatever was made.
    void SetUp() override
    {
        // What the backend reports on the side, kept for the test to look at.
        platform::SetDiagnosticSink([this](const std::string& message) { diagnostics.push_back(message); });
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("d3d11 test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL);
        ASSERT_NE(nullptr, window) << SDL_GetError();
        // The test makes its own SDL window and passes it as the window handle.
        platform::d3d11::SetWindowResolver([](HWND hwnd) { return reinterpret_cast<SDL_Window*>(hwnd); });

        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                          device.ReleaseAndGetAddressOf(), nullptr, nullptr));
        device->GetImmediateContext(immediate.ReleaseAndGetAddressOf());
        ASSERT_EQ(S_OK, device->CreateDeferredContext(0, deferred.ReleaseAndGetAddressOf()));
        MakeSwapChain();
        MakePipeline();
    }

    // The contexts, chain and device references go before the window they draw into. The
    // diagnostic sink is removed last, which lets messages from the release still arrive, and
    // removed at all because its lambda captures this fixture.
    void TearDown() override
    {
        deferred.Reset();
        immediate.Reset();
        chain.Reset();
        target.Reset();
        depth.Reset();
        pipeline = {};
        device.Reset();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        platform::SetDiagnosticSink(nullptr);
    }

    void MakeSwapChain()
    {
        ASSERT_EQ(S_OK, CreateEngineSwapChain(device.Get(), reinterpret_cast<HWND>(window), kSize, kSize, chain));
        ASSERT_EQ(S_OK, chain->GetBuffer(0, IID_ID3D11Texture2D,
                                         reinterpret_cast<void**>(backBuffer.ReleaseAndGetAddressOf())));
        ASSERT_EQ(S_OK, device->CreateRenderTargetView(backBuffer.Get(), nullptr, target.ReleaseAndGetAddressOf()));
        const D3D11_TEXTURE2D_DESC depthDesc = {
            kSize, kSize, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL};
        ComPtr<ID3D11Texture2D> depthTexture;
        ASSERT_EQ(S_OK, device->CreateTexture2D(&depthDesc, nullptr, depthTexture.ReleaseAndGetAddressOf()));
        ASSERT_EQ(S_OK, device->CreateDepthStencilView(depthTexture.Get(), nullptr, depth.ReleaseAndGetAddressOf()));
    }

    void MakePipeline()
    {
        // The shader argument carries GLSL text, and sizeof counts the terminating zero, hence the
        // minus 1.
        ASSERT_EQ(S_OK, device->CreateVertexShader(kVertexShader, sizeof kVertexShader - 1, nullptr,
                                                   pipeline.vs.ReleaseAndGetAddressOf()));
        ASSERT_EQ(S_OK, device->CreatePixelShader(kPixelShader, sizeof kPixelShader - 1, nullptr,
                                                  pipeline.ps.ReleaseAndGetAddressOf()));
        ASSERT_EQ(S_OK, device->CreateInputLayout(kLayout, 3, kVertexShader, sizeof kVertexShader - 1,
                                                  pipeline.layout.ReleaseAndGetAddressOf()));
        // Constant buffers come in multiples of 16 bytes, just the size of the shader's one vec4.
        // Dynamic usage with CPU writes is what lets SetTint map it.
        const D3D11_BUFFER_DESC constants = {16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                             D3D11_CPU_ACCESS_WRITE};
        ASSERT_EQ(S_OK, device->CreateBuffer(&constants, nullptr, pipeline.tint.ReleaseAndGetAddressOf()));
        // Two triangles that share the diagonal from corner 0 to corner 2, for the corners in
        // Rectangle's order: top left, top right, bottom right, bottom left. The first three
        // indices alone also draw a plain triangle from three vertices.
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        pipeline.indices = ImmutableBuffer(indices, sizeof indices, D3D11_BIND_INDEX_BUFFER);
        pipeline.white = Texture(DXGI_FORMAT_R8G8B8A8_UNORM, 1, std::vector<std::uint8_t>{255, 255, 255, 255}, 4);
        // Point filtering returns texels unmixed, which is what lets tests compare sampled colours
        // with a tolerance of 0.
        const D3D11_SAMPLER_DESC point = {D3D11_FILTER_MIN_MAG_MIP_POINT,
                                          D3D11_TEXTURE_ADDRESS_CLAMP,
                                          D3D11_TEXTURE_ADDRESS_CLAMP,
                                          D3D11_TEXTURE_ADDRESS_CLAMP,
                                          0,
                                          1,
                                          D3D11_COMPARISON_ALWAYS,
                                          {0, 0, 0, 0},
                                          0,
                                          D3D11_FLOAT32_MAX};
        ASSERT_EQ(S_OK, device->CreateSamplerState(&point, pipeline.sampler.ReleaseAndGetAddressOf()));
        const D3D11_RASTERIZER_DESC raster = {D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE};
        ASSERT_EQ(S_OK, device->CreateRasterizerState(&raster, pipeline.raster.ReleaseAndGetAddressOf()));
    }

    // An immutable buffer can get its contents only at creation. The size is in bytes, and the
    // data is copied during the call, so the caller's array may go afterwards.
    ComPtr<ID3D11Buffer> ImmutableBuffer(const void* data, UINT size, UINT bind)
    {
        const D3D11_BUFFER_DESC desc = {size, D3D11_USAGE_IMMUTABLE, bind};
        const D3D11_SUBRESOURCE_DATA initial = {data};
        ComPtr<ID3D11Buffer> buffer;
        EXPECT_EQ(S_OK, device->CreateBuffer(&desc, &initial, buffer.ReleaseAndGetAddressOf()));
        return buffer;
    }

    // Makes a square texture with a single mip level. The pitch is the distance in bytes between
    // rows: 8 for two RGBA texels, and for a compressed format the length of a row of blocks,
    // again 8 for the one BC1 block of a 4 by 4 texture. The view returned keeps the texture
    // alive.
    ComPtr<ID3D11ShaderResourceView> Texture(DXGI_FORMAT format, UINT size, const std::vector<std::uint8_t>& pixels,
                                             UINT pitch)
    {
        const D3D11_TEXTURE2D_DESC desc = {
            size, size, 1, 1, format, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE};
        const D3D11_SUBRESOURCE_DATA initial = {pixels.data(), pitch};
        ComPtr<ID3D11Texture2D> texture;
        EXPECT_EQ(S_OK, device->CreateTexture2D(&desc, &initial, texture.ReleaseAndGetAddressOf()));
        ComPtr<ID3D11ShaderResourceView> view;
        EXPECT_EQ(S_OK, device->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf()));
        return view;
    }

    ComPtr<ID3D11BlendState> Blend(BOOL enable, D3D11_BLEND source, D3D11_BLEND destination)
    {
        D3D11_BLEND_DESC desc = {};
        // Only the colour factors vary. Alpha uses ONE and ZERO, so the source's alpha replaces
        // the target's whatever the colour blend does.
        desc.RenderTarget[0] = {enable,          source,           destination,        D3D11_BLEND_OP_ADD,
                                D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
        ComPtr<ID3D11BlendState> state;
        EXPECT_EQ(S_OK, device->CreateBlendState(&desc, state.ReleaseAndGetAddressOf()));
        return state;
    }

    // The comparison is fixed at LESS, so a fragment at equal depth fails; the stencil fields stay
    // zero and leave that test off.
    ComPtr<ID3D11DepthStencilState> Depth(BOOL enable, D3D11_DEPTH_WRITE_MASK writes)
    {
        const D3D11_DEPTH_STENCIL_DESC desc = {enable, writes, D3D11_COMPARISON_LESS};
        ComPtr<ID3D11DepthStencilState> state;
        EXPECT_EQ(S_OK, device->CreateDepthStencilState(&desc, state.ReleaseAndGetAddressOf()));
        return state;
    }

    // One draw's worth of input. The three pointers are borrowed, so the test has to hold the
    // objects itself until the draw. A null texture means white; a null blend or depth state means
    // Direct3D's default, which is no blending and a LESS depth test with writes.
    struct Quad {
        std::vector<Vertex> vertices;
        std::array<std::uint8_t, 4> colour = {255, 255, 255, 255};
        ID3D11ShaderResourceView* texture = nullptr;
        ID3D11BlendState* blend = nullptr;
        ID3D11DepthStencilState* depth = nullptr;
    };

    // A rectangle of clip space at depth z, with texture coordinates running from (0, 0) at
    // its top left to (1, 1) at its bottom right.
    static std::vector<Vertex> Rectangle(float left, float top, float right, float bottom, float z)
    {
        return {{left, top, z, 0, 0}, {right, top, z, 1, 0}, {right, bottom, z, 1, 1}, {left, bottom, z, 0, 1}};
    }

    // Binds the whole state anew for a frame. A clear depth of 1 is the far end, so the usual quad
    // at 0.5 passes; a smaller value lets a test place the cleared surface in front of a quad.
    void Begin(const std::array<float, 4>& clear, float clearDepth = 1)
    {
        ID3D11RenderTargetView* targets[] = {target.Get()};
        deferred->OMSetRenderTargets(1, targets, depth.Get());
        deferred->ClearRenderTargetView(target.Get(), clear.data());
        deferred->ClearDepthStencilView(depth.Get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, clearDepth, 0);
        const D3D11_VIEWPORT viewport = {0, 0, kSize, kSize, 0, 1};
        deferred->RSSetViewports(1, &viewport);
        deferred->IASetInputLayout(pipeline.layout.Get());
        deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        deferred->IASetIndexBuffer(pipeline.indices.Get(), DXGI_FORMAT_R16_UINT, 0);
        deferred->VSSetShader(pipeline.vs.Get(), nullptr, 0);
        deferred->PSSetShader(pipeline.ps.Get(), nullptr, 0);
        ID3D11Buffer* constants[] = {pipeline.tint.Get()};
        deferred->PSSetConstantBuffers(0, 1, constants);
        ID3D11SamplerState* samplers[] = {pipeline.sampler.Get()};
        deferred->PSSetSamplers(0, 1, samplers);
        deferred->RSSetState(pipeline.raster.Get());
        SetTint({1, 1, 1, 1});
    }

    void SetTint(const std::array<float, 4>& tint)
    {
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discard gives the buffer new storage, so draws already recorded keep their tint. The old
        // contents are lost, and all 16 bytes are therefore written.
        ASSERT_EQ(S_OK, deferred->Map(pipeline.tint.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped));
        std::memcpy(mapped.pData, tint.data(), sizeof tint);
        deferred->Unmap(pipeline.tint.Get(), 0);
    }

    // Records one quad or triangle with buffers made for this call alone. The local references end
    // on return, while the context keeps its own to what is bound.
    void Draw(const Quad& quad)
    {
        const auto vertices = ImmutableBuffer(
            quad.vertices.data(), static_cast<UINT>(quad.vertices.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER);
        const auto colour = ImmutableBuffer(quad.colour.data(), 4, D3D11_BIND_VERTEX_BUFFER);
        ID3D11Buffer* buffers[] = {vertices.Get(), colour.Get()};
        const UINT strides[] = {sizeof(Vertex), 0}, offsets[] = {0, 0};
        deferred->IASetVertexBuffers(0, 2, buffers, strides, offsets);
        ID3D11ShaderResourceView* views[] = {quad.texture ? quad.texture : pipeline.white.Get()};
        deferred->PSSetShaderResources(0, 1, views);
        deferred->OMSetBlendState(quad.blend, nullptr, 0xFFFFFFFF);
        deferred->OMSetDepthStencilState(quad.depth, 0);
        // Three vertices use the indices 0, 1, 2; anything else is taken for a rectangle's four
        // corners and uses all six.
        deferred->DrawIndexed(quad.vertices.size() == 3 ? 3 : 6, 0, 0);
    }

    // The texture drawn over the whole target, on black.
    std::vector<std::uint8_t> TextureOverTheTarget(ID3D11ShaderResourceView* texture)
    {
        Begin({0, 0, 0, 1});
        Quad quad;
        // Clip space has y pointing up, so the top edge is 1 and the bottom -1. Texture row 0 thus
        // falls on pixel row 0 of the read-back.
        quad.vertices = Rectangle(-1, 1, 1, -1, 0.5f);
        quad.texture = texture;
        Draw(quad);
        return Finish();
    }

    // Ends the recording, replays it and returns the target's pixels. The FALSE given to
    // FinishCommandList means the deferred context starts again from default state, and the one
    // given to ExecuteCommandList leaves the immediate context at defaults likewise. The result is
    // 64 * 64 * 4 = 16384 bytes.
    std::vector<std::uint8_t> Finish()
    {
        ComPtr<ID3D11CommandList> list;
        EXPECT_EQ(S_OK, deferred->FinishCommandList(FALSE, list.ReleaseAndGetAddressOf()));
        immediate->ExecuteCommandList(list.Get(), FALSE);
        std::vector<std::uint8_t> pixels;
        EXPECT_EQ(S_OK, platform::d3d11::ReadBack(backBuffer.Get(), pixels));
        EXPECT_EQ(kSize * kSize * 4, pixels.size());
        return pixels;
    }

    static Rgba At(const std::vector<std::uint8_t>& pixels, UINT x, UINT y)
    {
        // Rows are packed without padding, four bytes a pixel: (48, 32) starts at (32 * 64 + 48) *
        // 4 = 8384. Both x and y have to stay below kSize.
        const std::uint8_t* p = pixels.data() + (y * kSize + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static void ExpectNear(const Rgba& expected, const Rgba& got, int tolerance, const std::string& where)
    {
        EXPECT_NEAR(expected.r, got.r, tolerance) << where;
        EXPECT_NEAR(expected.g, got.g, tolerance) << where;
        EXPECT_NEAR(expected.b, got.b, tolerance) << where;
        EXPECT_NEAR(expected.a, got.a, tolerance) << where;
    }

    std::vector<std::string> diagnostics;
    SDL_Window* window = nullptr;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediate;
    ComPtr<ID3D11DeviceContext> deferred;
    ComPtr<IDXGISwapChain> chain;
    ComPtr<ID3D11Texture2D> backBuffer;
    ComPtr<ID3D11RenderTargetView> target;
    ComPtr<ID3D11DepthStencilView> depth;
    struct {
        ComPtr<ID3D11VertexShader> vs;
        ComPtr<ID3D11PixelShader> ps;
        ComPtr<ID3D11InputLayout> layout;
        ComPtr<ID3D11Buffer> tint;
        ComPtr<ID3D11Buffer> indices;
        ComPtr<ID3D11ShaderResourceView> white;
        ComPtr<ID3D11SamplerState> sampler;
        ComPtr<ID3D11RasterizerState> raster;
    } pipeline;
};

TEST_F(OpenGlTest, ClearGivesTheExactColourAndPresents)
{
    Begin({0.2f, 0.4f, 0.6f, 1.0f});
    const auto pixels = Finish();
    // Steps of 9 and 7 spread the samples over the target and both end at 63, the last pixel. The
    // expected bytes are the clear times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153.
    for (UINT y = 0; y < kSize; y += 9)
        for (UINT x = 0; x < kSize; x += 7)
            ExpectNear({51, 102, 153, 255}, At(pixels, x, y), 0, "clear");
    EXPECT_EQ(S_OK, chain->Present(0, 0));
}

// Presents must leave the context drawing where the engine left it, frame after frame, and
// each frame must reach the window (checked where the window is an X window: under xvfb-run).
TEST_F(OpenGlTest, EveryPresentedFrameShowsInTheWindowAndTheNextDrawsWhole)
{
    // Neighbouring frames differ in colour, so a stale frame cannot pass for the new one.
    // Components are only 0 or 1, which makes the conversion to bytes exact.
    const std::array<std::array<float, 4>, 4> clears = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}}};
    for (std::size_t frame = 0; frame < clears.size(); ++frame) {
        const std::string where = "frame " + std::to_string(frame);
        Begin(clears[frame]);
        Quad quad;
        quad.vertices = Rectangle(-1, 1, 0, -1, 0.5f);
        quad.colour = {255, 255, 255, 255};
        Draw(quad);
        const auto pixels = Finish();
        const Rgba clear = {int(clears[frame][0] * 255), int(clears[frame][1] * 255), int(clears[frame][2] * 255), 255};
        ExpectNear({255, 255, 255, 255}, At(pixels, 16, 32), 0, where + ", drawn");
        ExpectNear(clear, At(pixels, 48, 32), 0, where + ", cleared");
        ASSERT_EQ(S_OK, chain->Present(0, 0));
        // Gives no value when the window is not an X window, and the check is then left out. The
        // pixel is compared as red, green, blue from the high byte down, so the red frame reads
        // 0xFF0000.
        if (const auto shown = XWindowPixel(window, 48, 32)) {
            EXPECT_EQ(std::uint32_t(clear.r << 16 | clear.g << 8 | clear.b), *shown) << where << ", shown";
            EXPECT_EQ(0xFFFFFFu, XWindowPixel(window, 16, 32).value_or(0)) << where << ", shown";
        }
    }
}

// The 2 by 2 texture is spread over 64 pixels, 32 to a texel. Pixel (40, 8) has u about 0.63 and v
// about 0.13, the second texel of the top row, green. The fourth texel would cover the lower right
// quarter, which lies outside the triangle, so white is not expected anywhere.
TEST_F(OpenGlTest, TexturedTriangleSamplesTexelsTheWayUpDirect3DStoresThem)
{
    // Texel rows top first: red, green / blue, white.
    const auto texture =
        Texture(DXGI_FORMAT_R8G8B8A8_UNORM, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, 8);
    Begin({0, 0, 0, 1});
    Quad quad;
    // One triangle over the top-left half of the target: (-1, 1), (1, 1), (-1, -1).
    quad.vertices = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}};
    quad.texture = texture.Get();
    Draw(quad);
    const auto pixels = Finish();
    ExpectNear({255, 0, 0, 255}, At(pixels, 8, 8), 0, "top left");
    ExpectNear({0, 255, 0, 255}, At(pixels, 40, 8), 0, "top right");
    ExpectNear({0, 0, 255, 255}, At(pixels, 8, 40), 0, "bottom left");
    ExpectNear({0, 0, 0, 255}, At(pixels, 56, 56), 0, "outside the triangle");
    EXPECT_THAT(diagnostics, testing::IsEmpty());
}

// With alpha blending red is 0.5 * 1 + 0.5 * 0.4 = 0.7, or 178.5 of 255, and green and blue are
// 0.5 * 0.4 = 0.2, or 51. Adding instead gives 0.5 + 0.4 = 0.9, or 229.5, and leaves the others at
// 102. The halves may round either way, hence the tolerance of 1.
TEST_F(OpenGlTest, AlphaAndAdditiveBlending)
{
    struct Case {
        D3D11_BLEND destination;
        Rgba expected;
    };
    // Source red at alpha 0.5 over a grey of 0.4; alpha itself is written as the source gives it.
    for (const Case& c :
         {Case{D3D11_BLEND_INV_SRC_ALPHA, {178, 51, 51, 128}}, Case{D3D11_BLEND_ONE, {229, 102, 102, 128}}}) {
        const auto blend = Blend(TRUE, D3D11_BLEND_SRC_ALPHA, c.destination);
        Begin({0.4f, 0.4f, 0.4f, 1.0f});
        Quad quad;
        quad.vertices = Rectangle(-1, 1, 0, -1, 0.5f);
        quad.colour = {255, 0, 0, 128};
        quad.blend = blend.Get();
        SetTint({1, 1, 1, 0.5f / (128 / 255.0f)});  // exactly 0.5 alpha after the colour's 128/255
        Draw(quad);
        const auto pixels = Finish();
        ExpectNear(c.expected, At(pixels, 16, 32), 1, c.destination == D3D11_BLEND_ONE ? "additive" : "alpha");
        ExpectNear({102, 102, 102, 255}, At(pixels, 48, 32), 0, "untouched");
    }
}

// Red is drawn first and green second over the whole target, so the centre pixel tells which of
// them passed: green if the second did, red if only the first, black if neither.
TEST_F(OpenGlTest, DepthLessWithAndWithoutWrites)
{
    struct Case {
        const char* name;
        float clearDepth;
        D3D11_DEPTH_WRITE_MASK firstWrites;
        float firstZ;
        float secondZ;
        Rgba expected;
    };
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    // Where the first draw writes no depth, green at 0.7 is still compared with the cleared 1 and
    // wins. For the mapped case, OpenGL's customary mapping of [-1, 1] would turn 0.2 into 0.6,
    // behind the cleared 0.25, and the pixel would be black instead of red.
    for (const Case& c : {
             Case{"nearer second wins", 1, D3D11_DEPTH_WRITE_MASK_ALL, 0.5f, 0.3f, green},
             Case{"farther second loses", 1, D3D11_DEPTH_WRITE_MASK_ALL, 0.5f, 0.7f, red},
             Case{"equal depth fails less", 1, D3D11_DEPTH_WRITE_MASK_ALL, 0.5f, 0.5f, red},
             Case{"first left no depth", 1, D3D11_DEPTH_WRITE_MASK_ZERO, 0.5f, 0.7f, green},
             // Clip depth 0.2 lies in front of a cleared 0.25 only if [0, w] maps to [0, 1].
             Case{"clip depth mapped", 0.25f, D3D11_DEPTH_WRITE_MASK_ALL, 0.2f, 0.3f, red},
             Case{"behind the clear", 0.25f, D3D11_DEPTH_WRITE_MASK_ALL, 0.3f, 0.9f, black},
         }) {
        const auto first = Depth(TRUE, c.firstWrites);
        const auto second = Depth(TRUE, D3D11_DEPTH_WRITE_MASK_ALL);
        Begin({0, 0, 0, 1}, c.clearDepth);
        Quad quad;
        quad.vertices = Rectangle(-1, 1, 1, -1, c.firstZ);
        quad.colour = {255, 0, 0, 255};
        quad.depth = first.Get();
        Draw(quad);
        quad.vertices = Rectangle(-1, 1, 1, -1, c.secondZ);
        quad.colour = {0, 255, 0, 255};
        quad.depth = second.Get();
        Draw(quad);
        ExpectNear(c.expected, At(Finish(), 32, 32), 0, c.name);
    }
}

// A bound view is cleared through the framebuffer its draws use: the clear must still reach its
// own view alone, and all of it.
TEST_F(OpenGlTest, ClearingABoundViewLeavesItsPartnerAndCoversTheWholeView)
{
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    const auto writes = Depth(TRUE, D3D11_DEPTH_WRITE_MASK_ALL);
    const std::array<float, 4> blueClear = {0, 0, 1, 1};
    // Drawn first at 0.3, red leaves a depth that green at 0.5 cannot pass. Whether green shows
    // therefore tells whether that depth survived.
    Quad nearRed;
    nearRed.vertices = Rectangle(-1, 1, 1, -1, 0.3f);
    nearRed.colour = {255, 0, 0, 255};
    nearRed.depth = writes.Get();
    Quad farGreen = nearRed;
    farGreen.vertices = Rectangle(-1, 1, 1, -1, 0.5f);
    farGreen.colour = {0, 255, 0, 255};

    Begin({0, 0, 0, 1});
    Draw(nearRed);
    deferred->ClearRenderTargetView(target.Get(), blueClear.data());
    Draw(farGreen);
    ExpectNear(blue, At(Finish(), 32, 32), 0, "a colour clear keeps the depth");

    Begin({0, 0, 0, 1});
    Draw(nearRed);
    // Now the depth alone goes back to 1. Green covers only the right half, so the left half shows
    // that red was not cleared along with it.
    deferred->ClearDepthStencilView(depth.Get(), D3D11_CLEAR_DEPTH, 1, 0);
    farGreen.vertices = Rectangle(0, 1, 1, -1, 0.5f);
    Draw(farGreen);
    const auto pixels = Finish();
    ExpectNear(red, At(pixels, 16, 32), 0, "a depth clear keeps the colour");
    ExpectNear(green, At(pixels, 48, 32), 0, "a depth clear reaches the depth");

    // A depth buffer of 32 by 32 beside a colour target of 64 by 64. The last pixel, (63, 63),
    // lies outside the smaller one, so it turns blue only if the clear is not cut to the area both
    // share.
    const D3D11_TEXTURE2D_DESC smallDesc = {kSize / 2,
                                            kSize / 2,
                                            1,
                                            1,
                                            DXGI_FORMAT_D24_UNORM_S8_UINT,
                                            {1, 0},
                                            D3D11_USAGE_DEFAULT,
                                            D3D11_BIND_DEPTH_STENCIL};
    ComPtr<ID3D11Texture2D> smallTexture;
    ASSERT_EQ(S_OK, device->CreateTexture2D(&smallDesc, nullptr, smallTexture.ReleaseAndGetAddressOf()));
    ComPtr<ID3D11DepthStencilView> smallDepth;
    ASSERT_EQ(S_OK, device->CreateDepthStencilView(smallTexture.Get(), nullptr, smallDepth.ReleaseAndGetAddressOf()));
    ID3D11RenderTargetView* targets[] = {target.Get()};
    deferred->OMSetRenderTargets(1, targets, smallDepth.Get());
    deferred->ClearRenderTargetView(target.Get(), blueClear.data());
    ExpectNear(blue, At(Finish(), kSize - 1, kSize - 1), 0, "beside a smaller depth");
}

TEST_F(OpenGlTest, Bc1BlockDecodesItsFourColoursPerTexel)
{
    // colour0 pure red and colour1 pure blue (RGB565), colour0 > colour1: four-colour mode.
    // Two index bits per texel, row by row, the first texel in the lowest bits.
    const std::vector<std::uint8_t> block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x50, 0xFA};
    const int indices[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 0, 1, 1}, {2, 2, 3, 3}};
    // The last two colours lie a third of the way in from either end point: (2 * 255 + 0) / 3 =
    // 170 and (255 + 2 * 0) / 3 = 85. The tolerance of 1 leaves decoders room to round.
    const Rgba palette[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    const auto texture = Texture(DXGI_FORMAT_BC1_UNORM, 4, block, 8);
    const auto pixels = TextureOverTheTarget(texture.Get());
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            ExpectNear(palette[indices[y][x]], At(pixels, x * 16 + 8, y * 16 + 8), 1,
                       "texel " + std::to_string(x) + "," + std::to_string(y));
}

TEST_F(OpenGlTest, CompressedTextureUpdatedInPartDrawsItsNewBlock)
{
    // Two BC1 blocks a row of one colour each: colour0 red or blue, every index 0.
    const std::vector<std::uint8_t> red = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    const std::vector<std::uint8_t> blue = {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<std::uint8_t> reds;
    for (int block = 0; block < 4; ++block)
        reds.insert(reds.end(), red.begin(), red.end());
    const D3D11_TEXTURE2D_DESC desc = {
        8, 8, 1, 1, DXGI_FORMAT_BC1_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE};
    const D3D11_SUBRESOURCE_DATA initial = {reds.data(), 16};
    ComPtr<ID3D11Texture2D> texture;
    ASSERT_EQ(S_OK, device->CreateTexture2D(&desc, &initial, texture.ReleaseAndGetAddressOf()));
    ComPtr<ID3D11ShaderResourceView> view;
    ASSERT_EQ(S_OK, device->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf()));
    // The box is left, top, front, right, bottom, back in texels. Its edges have to fall on
    // multiples of 4, since a compressed block can only be replaced whole.
    const D3D11_BOX topRight = {4, 0, 0, 8, 4, 1};
    immediate->UpdateSubresource(texture.Get(), 0, &topRight, blue.data(), 8, 0);
    const auto pixels = TextureOverTheTarget(view.Get());
    // Eight texels over 64 pixels make a block 32 pixels wide, so (48, 16) is the middle of the
    // top right one.
    ExpectNear({0, 0, 255, 255}, At(pixels, 48, 16), 0, "updated block");
    ExpectNear({255, 0, 0, 255}, At(pixels, 16, 16), 0, "block beside it");
    ExpectNear({255, 0, 0, 255}, At(pixels, 48, 48), 0, "block below it");
}

TEST_F(OpenGlTest, InstancedDrawReadsPerInstanceElementsFromTheFirstInstanceOn)
{
    const char vertexShader[] = R"(#version 330 core
in vec3 POSITION0;
in vec2 INSTANCE_OFFSET0;
in vec4 INSTANCE_COLOR0;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = vec4(POSITION0.xy + INSTANCE_OFFSET0, POSITION0.z, 1.0);
    uv = vec2(0.0);
    colour = INSTANCE_COLOR0;
}
)";
    // Slot 1 advances once for each instance instead of each vertex. The colour sits at byte 8,
    // behind Instance's two floats, so the two must change together.
    const D3D11_INPUT_ELEMENT_DESC layout[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"INSTANCE_OFFSET", 0, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 1},
        {"INSTANCE_COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8, D3D11_INPUT_PER_INSTANCE_DATA, 1},
    };
    struct Instance {
        float x, y;
        std::uint8_t rgba[4];
    };
    // Three instances of a quad over the left half, moved right by 0, 0.5 and 1.
    const Instance instances[] = {{0, 0, {255, 0, 0, 255}}, {0.5f, 0, {0, 255, 0, 255}}, {1, 0, {0, 0, 255, 255}}};
    // A quad 0.5 wide in clip space covers 16 pixels. The offsets put the instances at columns 0
    // to 15, 16 to 31 and 32 to 47, and the samples at 8, 24 and 40 hit their middles.
    const std::vector<Vertex> quad = Rectangle(-1, 1, -0.5f, -1, 0.5f);
    ComPtr<ID3D11VertexShader> shader;
    ASSERT_EQ(S_OK, device->CreateVertexShader(vertexShader, sizeof vertexShader - 1, nullptr,
                                               shader.ReleaseAndGetAddressOf()));
    ComPtr<ID3D11InputLayout> instanced;
    ASSERT_EQ(S_OK, device->CreateInputLayout(layout, 3, vertexShader, sizeof vertexShader - 1,
                                              instanced.ReleaseAndGetAddressOf()));
    const auto vertices =
        ImmutableBuffer(quad.data(), static_cast<UINT>(quad.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER);
    const auto perInstance = ImmutableBuffer(instances, sizeof instances, D3D11_BIND_VERTEX_BUFFER);

    Begin({0, 0, 0, 1});
    // Has to follow Begin, which binds the fixture's own layout and vertex shader. The pixel
    // shader, indices and sampler stay as Begin set them.
    deferred->IASetInputLayout(instanced.Get());
    deferred->VSSetShader(shader.Get(), nullptr, 0);
    ID3D11Buffer* buffers[] = {vertices.Get(), perInstance.Get()};
    const UINT strides[] = {sizeof(Vertex), sizeof(Instance)}, offsets[] = {0, 0};
    deferred->IASetVertexBuffers(0, 2, buffers, strides, offsets);
    ID3D11ShaderResourceView* views[] = {pipeline.white.Get()};
    deferred->PSSetShaderResources(0, 1, views);
    // The second and third instances only.
    deferred->DrawIndexedInstanced(6, 2, 0, 0, 1);
    const auto pixels = Finish();
    ExpectNear({0, 0, 0, 255}, At(pixels, 8, 32), 0, "first instance not drawn");
    ExpectNear({0, 255, 0, 255}, At(pixels, 24, 32), 0, "second instance");
    ExpectNear({0, 0, 255, 255}, At(pixels, 40, 32), 0, "third instance");
    EXPECT_THAT(diagnostics, testing::IsEmpty());
}

TEST_F(OpenGlTest, DrawsFromADynamicBufferFilledWithDiscardThenNoOverwrite)
{
    const D3D11_BUFFER_DESC desc = {8 * sizeof(Vertex), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                    D3D11_CPU_ACCESS_WRITE};
    ComPtr<ID3D11Buffer> dynamic;
    ASSERT_EQ(S_OK, device->CreateBuffer(&desc, nullptr, dynamic.ReleaseAndGetAddressOf()));
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const auto colour = ImmutableBuffer(white, 4, D3D11_BIND_VERTEX_BUFFER);
    const auto red = Texture(DXGI_FORMAT_R8G8B8A8_UNORM, 1, {255, 0, 0, 255}, 4);
    const auto green = Texture(DXGI_FORMAT_R8G8B8A8_UNORM, 1, {0, 255, 0, 255}, 4);

    Begin({0, 0, 0, 1});
    ID3D11Buffer* buffers[] = {dynamic.Get(), colour.Get()};
    const UINT strides[] = {sizeof(Vertex), 0}, offsets[] = {0, 0};
    deferred->IASetVertexBuffers(0, 2, buffers, strides, offsets);
    // Discard opens the buffer with new storage, and no-overwrite then promises to leave alone
    // what the first draw still reads. The quads fill the left and right half in red and green, so
    // damage to either shows.
    const struct {
        D3D11_MAP map;
        float left;
        ID3D11ShaderResourceView* texture;
    } draws[] = {{D3D11_MAP_WRITE_DISCARD, -1, red.Get()}, {D3D11_MAP_WRITE_NO_OVERWRITE, 0, green.Get()}};
    for (UINT i = 0; i < 2; ++i) {
        D3D11_MAPPED_SUBRESOURCE mapped;
        ASSERT_EQ(S_OK, deferred->Map(dynamic.Get(), 0, draws[i].map, 0, &mapped));
        const std::vector<Vertex> quad = Rectangle(draws[i].left, 1, draws[i].left + 1, -1, 0.5f);
        // The second quad goes behind the first, at vertices 4 to 7, and the base vertex passed to
        // DrawIndexed shifts indices 0 to 3 to the same place.
        std::memcpy(static_cast<Vertex*>(mapped.pData) + 4 * i, quad.data(), 4 * sizeof(Vertex));
        deferred->Unmap(dynamic.Get(), 0);
        ID3D11ShaderResourceView* views[] = {draws[i].texture};
        deferred->PSSetShaderResources(0, 1, views);
        deferred->DrawIndexed(6, 0, static_cast<INT>(4 * i));
    }
    const auto pixels = Finish();
    ExpectNear({255, 0, 0, 255}, At(pixels, 16, 32), 0, "written with discard");
    ExpectNear({0, 255, 0, 255}, At(pixels, 48, 32), 0, "added without overwrite");
}

TEST_F(OpenGlTest, TextureMadeAndUploadedOnAnotherThreadIsReadyForTheNextReplay)
{
    ComPtr<ID3D11ShaderResourceView> view;
    // The main thread goes straight to join, so the immediate context is used by one thread at a
    // time and view is not read before it is set. An ASSERT in here ends only the lambda, so the
    // test checks view again afterwards.
    std::thread loader([&] {
        const D3D11_TEXTURE2D_DESC desc = {
            4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE};
        ComPtr<ID3D11Texture2D> texture;
        ASSERT_EQ(S_OK, device->CreateTexture2D(&desc, nullptr, texture.ReleaseAndGetAddressOf()));
        ASSERT_EQ(S_OK, device->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf()));
        // The right half yellow, then its top right texel blue, through the immediate context.
        std::vector<std::uint8_t> yellow;
        for (int texel = 0; texel < 2 * 4; ++texel)
            yellow.insert(yellow.end(), {255, 255, 0, 255});
        const D3D11_BOX half = {2, 0, 0, 4, 4, 1};
        immediate->UpdateSubresource(texture.Get(), 0, &half, yellow.data(), 8, 0);
        const std::uint8_t blue[4] = {0, 0, 255, 255};
        const D3D11_BOX corner = {3, 0, 0, 4, 1, 1};
        immediate->UpdateSubresource(texture.Get(), 0, &corner, blue, 4, 0);
    });
    loader.join();
    ASSERT_TRUE(view);
    const auto pixels = TextureOverTheTarget(view.Get());
    // A texel covers 16 pixels: (40, 40) is texel (2, 2) and (56, 8) is texel (3, 0). The left
    // half was given no data, so it is not checked.
    ExpectNear({255, 255, 0, 255}, At(pixels, 40, 40), 0, "uploaded half");
    ExpectNear({0, 0, 255, 255}, At(pixels, 56, 8), 0, "uploaded corner");
}

TEST_F(OpenGlTest, ShaderThatDoesNotCompileAndDrawWithoutIndicesAreReported)
{
    const char broken[] = "#version 330 core\nout vec4 target;\nvoid main() { target = nonsense; }\n";
    ComPtr<ID3D11PixelShader> shader;
    // A failed compile must both return an error and leave one message. Only its start is
    // compared, as the rest is the shader compiler's own text.
    EXPECT_EQ(E_INVALIDARG,
              device->CreatePixelShader(broken, sizeof broken - 1, nullptr, shader.ReleaseAndGetAddressOf()));
    ASSERT_EQ(1u, diagnostics.size());
    EXPECT_THAT(diagnostics[0], testing::StartsWith("d3d11: pixel shader does not compile:\n"));

    diagnostics.clear();
    Begin({0, 0, 0, 1});
    deferred->IASetIndexBuffer(nullptr, DXGI_FORMAT_R16_UINT, 0);
    Quad quad;
    quad.vertices = Rectangle(-1, 1, 1, -1, 0.5f);
    Draw(quad);
    ExpectNear({0, 0, 0, 255}, At(Finish(), 32, 32), 0, "nothing drawn");
    EXPECT_THAT(diagnostics, testing::ElementsAre("d3d11: draw skipped: no index buffer"));
}

// A draw lacking state is said once for each thing it lacks, however many frames repeat it; the
// draws after a ClearState, which leaves nothing to draw into (as a window's buffers resized
// within a frame do), are not said at all.
TEST_F(OpenGlTest, EachReasonForSkippingADrawIsSaidOnceAndDrawsIntoNothingNotAtAll)
{
    Quad quad;
    quad.vertices = Rectangle(-1, 1, 1, -1, 0.5f);
    // Six draws without a viewport over three frames leave a single message, and the three draws
    // after ClearState leave none.
    for (int frame = 0; frame < 3; ++frame) {
        Begin({0, 0, 0, 1});
        deferred->RSSetViewports(0, nullptr);
        Draw(quad);
        Draw(quad);
        Begin({0, 0, 0, 1});
        deferred->ClearState();
        Draw(quad);
        Finish();
    }
    EXPECT_THAT(diagnostics, testing::ElementsAre("d3d11: draw skipped: no viewport"));
}

TEST_F(OpenGlTest, OutputReportsTheDisplayModeAndResizedTargetsResizeTheBuffers)
{
    ComPtr<IDXGIOutput> output;
    ASSERT_EQ(S_OK, chain->GetContainingOutput(output.ReleaseAndGetAddressOf()));
    DXGI_MODE_DESC wanted = {}, found = {};
    ASSERT_EQ(S_OK, output->FindClosestMatchingMode(&wanted, &found, nullptr));
    EXPECT_GT(found.Width, 0u);
    EXPECT_GT(found.Height, 0u);
    EXPECT_GT(found.RefreshRate.Numerator, 0u);
    EXPECT_EQ(1u, found.RefreshRate.Denominator);
    EXPECT_EQ(S_OK, output->WaitForVBlank());

    const DXGI_MODE_DESC mode = {100, 50, {0, 0}, DXGI_FORMAT_R8G8B8A8_UNORM};
    ASSERT_EQ(S_OK, chain->ResizeTarget(&mode));
    // Direct3D refuses to resize the buffers while anything still refers to them, so the view and
    // the texture are let go first.
    target.Reset();
    backBuffer.Reset();
    // Zero for the count and size and UNKNOWN for the format mean keep the count, take the
    // window's client size and keep the format. That is why 100 by 50 and 2 buffers are expected
    // below.
    ASSERT_EQ(S_OK, chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, 0));
    DXGI_SWAP_CHAIN_DESC desc = {};
    ASSERT_EQ(S_OK, chain->GetDesc(&desc));
    EXPECT_EQ(100u, desc.BufferDesc.Width);
    EXPECT_EQ(50u, desc.BufferDesc.Height);
    EXPECT_EQ(2u, desc.BufferCount);
}

TEST(OpenGlWindowTest, SwapChainPresentsIntoAWindowOfTheWindowManager)
{
    ComPtr<ID3D11Device> device;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      device.ReleaseAndGetAddressOf(), nullptr, nullptr));
    platform::d3d11::SetWindowResolver(platform::SdlWindowOf);
    WNDCLASSEXW windowClass = {sizeof windowClass};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"d3d11 test window";
    ASSERT_NE(0, RegisterClassExW(&windowClass));
    // Made after the device, so the window can take an OpenGL context.
    const HWND window = CreateWindowExW(0, u"d3d11 test window", u"d3d11", WS_OVERLAPPEDWINDOW, 0, 0, 160, 120, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | 0x3);

    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(S_OK, CreateEngineSwapChain(device.Get(), window, 0, 0, chain));
    DXGI_SWAP_CHAIN_DESC got = {};
    ASSERT_EQ(S_OK, chain->GetDesc(&got));
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(static_cast<UINT>(client.right), got.BufferDesc.Width);  // the client size, taken for a size of 0
    EXPECT_EQ(static_cast<UINT>(client.bottom), got.BufferDesc.Height);
    EXPECT_TRUE(SUCCEEDED(chain->Present(1, 0)));
    // The chain goes before its window, and the window before its class, which cannot be
    // unregistered while a window of it exists.
    chain.Reset();
    DestroyWindow(window);
    UnregisterClassW(u"d3d11 test window", nullptr);
}

// As the game's window does, it keeps its shape when dragged: the height follows the width at 16:9.
LRESULT KeepsItsShapeOnDrags(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lParam points at the rectangle being dragged, and changing it changes the drag; returning
    // TRUE says the message was handled. A width of 336 gives a height of 336 * 9 / 16 = 189.
    if (message == WM_SIZING) {
        auto* drag = reinterpret_cast<RECT*>(lParam);
        drag->bottom = drag->top + (drag->right - drag->left) * 9 / 16;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Serves the thread's messages, SDL's events among them, until the check holds; false when it
// does not within ten seconds (a hang guard, never a condition on speed).
bool ServeUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The check comes first, so a condition that already holds returns at once without serving any
    // message.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        MSG message;
        // Empties the queue between two checks. A thread can only fetch messages for its own
        // windows, so this has to run on the one that made them.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Position in screen coordinates and size of the client area; equal only when all four agree.
struct Place {
    int x, y, width, height;
    bool operator==(const Place&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Place's namespace;
// failures then print the numbers instead of raw bytes.
void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.width << "x" << place.height << " at " << place.x << "," << place.y;
}

// The client area's place as the window manager has it.
Place ClientPlace(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    MapWindowPoints(window, nullptr, &origin, 1);
    return {origin.x, origin.y, client.right, client.bottom};
}

// Without a window manager (under xvfb-run) only the platform moves a window: full screen must
// still cover the display, and a window that shapes its drags must not shape it.
TEST(OpenGlWindowTest, FullScreenCoversTheDisplayAndLeavingItPutsTheWindowBack)
{
    ComPtr<ID3D11Device> device;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                      device.ReleaseAndGetAddressOf(), nullptr, nullptr));
    platform::d3d11::SetWindowResolver(platform::SdlWindowOf);
    WNDCLASSEXW windowClass = {sizeof windowClass};
    windowClass.lpfnWndProc = KeepsItsShapeOnDrags;
    windowClass.lpszClassName = u"d3d11 full-screen window";
    ASSERT_NE(0, RegisterClassExW(&windowClass));
    const HWND window = CreateWindowExW(0, u"d3d11 full-screen window", u"d3d11", WS_OVERLAPPEDWINDOW, 66, 216, 336,
                                        189, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | 0x3);
    SDL_Window* sdl = platform::SdlWindowOf(window);
    ASSERT_NE(nullptr, sdl);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(S_OK, CreateEngineSwapChain(device.Get(), window, 0, 0, chain));
    const Place windowed = ClientPlace(window);
    const std::optional<SDL_Rect> xWindowed = XWindowPlace(sdl);
    SDL_Rect bounds = {};
    // The index is negative when SDL cannot tell the display, and the first one is then used.
    ASSERT_EQ(0, SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl)), &bounds));
    const Place display = {bounds.x, bounds.y, bounds.w, bounds.h};

    ASSERT_EQ(S_OK, chain->SetFullscreenState(TRUE, nullptr));
    // The new place may arrive through messages, so the test serves them while it waits. The
    // comparison after it repeats the check to print both places when they differ.
    EXPECT_TRUE(ServeUntil([&] { return ClientPlace(window) == display; })) << testing::PrintToString(display);
    EXPECT_EQ(ClientPlace(window), display);
    if (const std::optional<SDL_Rect> shown = XWindowPlace(sdl)) {
        EXPECT_EQ((Place{shown->x, shown->y, shown->w, shown->h}), display) << "on the X server";
    }

    ASSERT_EQ(S_OK, chain->SetFullscreenState(FALSE, nullptr));
    EXPECT_TRUE(ServeUntil([&] { return ClientPlace(window) == windowed; }));
    EXPECT_EQ(ClientPlace(window), windowed);
    if (const std::optional<SDL_Rect> shown = XWindowPlace(sdl)) {
        EXPECT_EQ((Place{shown->x, shown->y, shown->w, shown->h}),
                  (Place{xWindowed->x, xWindowed->y, xWindowed->w, xWindowed->h}))
            << "on the X server";
    }
    chain.Reset();
    DestroyWindow(window);
    UnregisterClassW(u"d3d11 full-screen window", nullptr);
}

}  // namespace

// One frame of 10,000 textured quads through basic drawing's instanced path on the OpenGL
// backend (offscreen Mesa): recorded with AddInstancedCommand, then submitted, which sorts the
// display list, packs the instance records in chunks of 2048 and replays the command list. The
// reference draws the same quads with hand-written OpenGL in the same iterations: one program,
// one instance buffer refilled per frame and one instanced draw. Both are timed in the calling
// thread's processor time and end each frame with glFinish outside the timed part, so the times
// are the CPU cost of issuing a frame, whatever else the machine runs. "ratio" is the engine's
// time over the reference's.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;

// QuadPlacement lays these out as a grid of 100 columns by 100 rows, so changing the count without
// changing the grid would push quads off the target or leave rows empty.
constexpr int kQuads = 10000;
constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// 36 bytes with no padding: position at offset 0, texture coordinates at 12, colour at 20. Both
// sides depend on this order, the engine through its input elements and the reference through
// fixed attribute offsets. The reference's shader takes no vertex colour.
struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};
const QuadVertex kQuad[4] = {{-4, -4, 0, 0, 1, 1, 1, 1, 1},
                             {-4, 4, 0, 0, 0, 1, 1, 1, 1},
                             {4, 4, 0, 1, 0, 1, 1, 1, 1},
                             {4, -4, 0, 1, 1, 1, 1, 1, 1}};
const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

// Columns are 12 units apart and rows 7. Quad 0 sits at (-600, -350) and quad 9999 at (588, 343),
// so with corners 4 units out all stay inside the 1280 by 720 projection. Quads are 8 units tall,
// so neighbouring rows overlap by one unit at equal depth.
Xfm<3, float> QuadPlacement(int i)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t = {float(i % 100) * 12.0f - 600.0f, float(i / 100) * 7.0f - 350.0f, -0.5f};
    return xfm;
}

// Basic drawing's side: a mesh in GPU buffers drawn as instances.
class EngineFrame {
public:
    EngineFrame()
    {
        context = Gx::ThreadContext::MakeRef();
        ID3D11Device* device = context->GetDevice().Get();
        // The appended offsets come out as 0, 12 and 20, which must keep matching QuadVertex.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA,
             0},
        };
        layout = BasicDraw::CreateInstancedInputLayout(device, elements, 3);
        vertices = D3d::CreateVertexBuffer(device, kQuad, sizeof kQuad);
        indices = D3d::CreateIndexBuffer(device, kIndices, sizeof kIndices);
        // In little-endian memory each texel is the bytes FF C0 80 FF, that is red 255, green 192,
        // blue 128, alpha 255. The row pitch of 16 below is four texels of four bytes.
        const std::vector<std::uint32_t> texels(16, 0xFF80C0FFu);
        D3D11_TEXTURE2D_DESC desc = {
            4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE};
        const D3D11_SUBRESOURCE_DATA initial = {texels.data(), 16, 0};
        device->CreateTexture2D(&desc, &initial, texture.Put());
        device->CreateShaderResourceView(texture.Get(), nullptr, view.Put());
        // The descriptor is reused for the colour target. Unlike the immutable image, it needs no
        // initial data.
        desc = {
            kWidth, kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET};
        device->CreateTexture2D(&desc, nullptr, target.Put());
        device->CreateRenderTargetView(target.Get(), nullptr, targetView.Put());
        depth = D3d::CreateDepthTexture(device, kWidth, kHeight);
        depthView = D3d::CreateDepthStencilView(device, depth.Get());
    }

    // The target, viewport, clear and projection are set before any quad is recorded, and Submit
    // comes last, so recording and submission both fall inside the caller's timing.
    void Run()
    {
        Gx::BeginThreadFrame(*context);
        Gx::HACK_SetRenderTarget(targetView.Get(), depthView.Get());
        Gx::SetViewport(float(kWidth), float(kHeight));
        Gx::ClearRenderTarget(0x000000);
        // One unit is one pixel here, so each quad covers 8 by 8 pixels, as with the reference's
        // matrix.
        Gx::SetProjectionMatrix(Gx::MakeOrthographic(-640, 640, -360, 360, 0, 1));
        BasicDraw::Key key;
        key.view = view.Get();
        key.depth = BasicDraw::kDepthTestWrite;
        key.layout = layout.Get();
        key.vertexBuffer = vertices.Get();
        key.indexBuffer = indices.Get();
        BasicDraw::InstanceBlock block;
        block.textureSlice = 0;
        block.colour = 0xFFFFFFFFu;
        // The key is the same for every quad and only the transform changes. The last two
        // arguments are the 36-byte vertex stride and the six entries of kIndices.
        for (int i = 0; i < kQuads; ++i) {
            block.transform = QuadPlacement(i);
            BasicDraw::AddInstancedCommand(key, block, sizeof(QuadVertex), 6);
        }
        context->Submit();
    }

    // Members are destroyed in reverse order, so the views, textures and buffers below are
    // released before this reference to the context.
    std::shared_ptr<Gx::ThreadContext> context;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> vertices, indices;
    ComPtr<ID3D11Texture2D> texture, target, depth;
    ComPtr<ID3D11ShaderResourceView> view;
    ComPtr<ID3D11RenderTargetView> targetView;
    ComPtr<ID3D11DepthStencilView> depthView;
};

// Each row holds three axis factors and a translation. Extending the position with w = 1 lets one
// dot product per row apply both. The locations must match the attribute indices set in
// ReferenceFrame's constructor.
const char* const kVertexSource = R"(#version 330 core
uniform mat4 projection;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 row0;
layout(location = 3) in vec4 row1;
layout(location = 4) in vec4 row2;
layout(location = 5) in vec4 tint;
out vec2 uv;
out vec4 colour;
void main() {
    vec4 p = vec4(position, 1.0);
    gl_Position = projection * vec4(dot(p, row0), dot(p, row1), dot(p, row2), 1.0);
    uv = texCoord;
    colour = tint;
}
)";
const char* const kPixelSource = R"(#version 330 core
uniform sampler2D image;
in vec2 uv;
in vec4 colour;
out vec4 target;
void main() { target = texture(image, uv) * colour; }
)";

// The hand-written side: its own context, framebuffer and buffers.
class ReferenceFrame {
public:
    // Leaves the program, framebuffer, image texture and vertex array bound in this context, so
    // Run need not bind them again. A bind added later in the constructor can therefore change
    // what Run draws.
    ReferenceFrame()
    {
        // The hidden 1 by 1 window only carries the context; drawing goes to the framebuffer
        // object made below.
        window = SDL_CreateWindow("reference", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        glContext = SDL_GL_CreateContext(window);
        SDL_GL_MakeCurrent(window, glContext);
        program = glCreateProgram();
        for (const auto& [type, source] :
             {std::pair{GL_VERTEX_SHADER, kVertexSource}, {GL_FRAGMENT_SHADER, kPixelSource}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        glUseProgram(program);
        // Scales x by 1/640 and y by 1/360, so quad 9999's centre lands near (0.92, 0.95) in clip
        // space. The upload needs the program to be in use already.
        const float projection[16] = {1.0f / 640, 0, 0, 0, 0, 1.0f / 360, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, projection);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLuint textures[3];
        glGenTextures(3, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kWidth, kHeight, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, textures[1], 0);
        // Bound last so that it stays on texture unit 0, which the shader's sampler reads because
        // its uniform keeps the default of 0.
        glBindTexture(GL_TEXTURE_2D, textures[2]);
        const std::vector<std::uint32_t> texels(16, 0xFF80C0FFu);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The default minifying filter expects mipmaps. With only level 0 supplied, the texture
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);

        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        GLuint buffers[3];
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kIndices, kIndices, GL_STATIC_DRAW);
        // The attribute pointers below record this buffer's name, not its storage, so they can be
        // set while it is empty and stay valid when Run refills it.
        instances = buffers[2];
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // Rows at byte offsets 0, 16 and 32 feed locations 2, 3 and 4. A divisor of 1 advances
        // them once per instance instead of once per vertex.
        for (GLuint row = 0; row < 3; ++row) {
            glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(std::uintptr_t(row * 16)));
            glVertexAttribDivisor(2 + row, 1);
            glEnableVertexAttribArray(2 + row);
        }
        // Offset 52 skips 48 bytes of rows and the 4-byte slice. Normalising turns a byte of 255
        // into 1.0.
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance), reinterpret_cast<void*>(52));
        glVertexAttribDivisor(5, 1);
        glEnableVertexAttribArray(5);
        // Sized once here, so Run writes the records in place without allocating.
        records.resize(kQuads);
    }

    ~ReferenceFrame()
    {
        SDL_GL_DeleteContext(glContext);
        SDL_DestroyWindow(window);
    }

    void Run()
    {
        SDL_GL_MakeCurrent(window, glContext);
        glClearColor(0, 0, 0, 1);
        // Depth must be cleared too: the quads return at the same depth each frame, and GL_LESS
        // would reject them as equal to the last frame's.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i) {
            Gx::PackXfm(records[i].rows, QuadPlacement(i));
            records[i].slice = 0;
            records[i].colour = 0xFFFFFFFFu;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // Respecifying the whole store, 560,000 bytes, lets the driver supply new memory rather
        // than wait for a draw still reading the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size() * sizeof(Instance)), records.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, kQuads);
    }

    // 56 bytes without padding. The constructor's attribute offsets are written as numbers, so a
    // reordered or resized field must be matched there.
    struct Instance {
        float rows[12];
        float slice;
        std::uint32_t colour;
    };
    SDL_Window* window;
    SDL_GLContext glContext;
    GLuint program = 0, framebuffer = 0, vertexArray = 0, instances = 0;
    std::vector<Instance> records;
};

// Each iteration runs one engine frame and then one reference frame, adding to separate totals.
// The benchmark's own reported time covers both sides and the glFinish calls, so only the counters
// compare them.
void BasicDrawInstancedQuads(benchmark::State& state)
{
    EngineFrame engine;
    ReferenceFrame reference;
    double engineSeconds = 0, referenceSeconds = 0;
    using Clock = bench::ThreadClock;
    for (auto _ : state) {
        auto start = Clock::now();
        engine.Run();
        engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        glFinish();  // the stand-in's context is current after its replay

        // Restarted after glFinish, so waiting for the engine's frame counts towards neither side.
        start = Clock::now();
        reference.Run();
        referenceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        glFinish();
    }
    const double frames = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1000;
    state.counters["reference_ms"] = referenceSeconds / frames * 1000;
    // A ratio of totals, so the frame count cancels out; above 1 means the engine costs more.
    state.counters["ratio"] = engineSeconds / referenceSeconds;
    state.SetLabel("basic drawing instanced quads vs hand-written OpenGL");
}
BENCHMARK(BasicDrawInstancedQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

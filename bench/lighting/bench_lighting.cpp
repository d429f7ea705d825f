// One frame of 1,000 skinned instances of a 25-bone strip through the lighting subsystem on the
// OpenGL backend (offscreen Mesa): per instance 25 bone transforms composed from inverse binds
// and a pose, one draw record submitted, then the frame sorted and executed (constant buffers
// written per draw, one indexed draw each) and the command list replayed. The reference draws
// the same vertices with hand-written OpenGL in the same iterations: one program with the same
// uniform block layout, the same bones composed, the block rewritten and one indexed draw per
// instance. Both are timed in the calling thread's processor time and end each frame with glFinish
// outside the timed part, so the times are the CPU cost of issuing a frame, whatever else the
// machine runs. "ratio" is the engine's time over the reference's.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;

// Placement lays these out as 40 columns by 25 rows, so a larger count adds rows past the top of
// the projected area.
constexpr int kInstances = 1000;
// The shader's bones array is written out as 75 vec4, three rows for each of these 25 bones, and
// the static_assert on Block counts on it too. A new bone count has to be carried to both.
constexpr int kBones = 25;
constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// 32 bytes with no padding: position at 0, normal at 12, bones at 24, weights at 28. Both frames
// repeat these offsets as plain numbers in their vertex layouts, so a field moved or resized here
// must be moved there as well.
struct SkinVertex {
    float position[3];
    float normal[3];
    std::uint8_t bones[4];
    std::uint8_t weights[4];
};

// A strip along +x, one pair of vertices per bone, each pair on its bone and the next.
struct Strip {
    Strip()
    {
        for (int bone = 0; bone < kBones; ++bone)
            for (const float y : {-0.5f, 0.5f}) {
                // The last bone has no successor, so the index is clamped: the pair on bone 24
                // names bone 24 twice and its two weights add up on that one bone.
                const std::uint8_t next = std::uint8_t(std::min(bone + 1, kBones - 1));
                // The weights are read as normalized bytes, and 192 + 63 = 255, so they sum to 1
                // and skinning does not scale the strip. The two unused influences have weight 0
                // and point at bone 0, a valid index, because the shader loops over all four.
                vertices.push_back({{float(bone), y, 0}, {0, 0, 1}, {std::uint8_t(bone), next, 0, 0}, {192, 63, 0, 0}});
            }
        // 24 quads join the 25 vertex pairs, giving 144 indices. The first quad is 0, 1, 2 and 2,
        // 1, 3: both triangles share the edge from 1 to 2 and wind the same way.
        for (std::uint16_t bone = 0; bone + 1 < kBones; ++bone) {
            const std::uint16_t v = std::uint16_t(bone * 2);
            indices.insert(indices.end(), {v, std::uint16_t(v + 1), std::uint16_t(v + 2), std::uint16_t(v + 2),
                                           std::uint16_t(v + 1), std::uint16_t(v + 3)});
        }
        for (int bone = 0; bone < kBones; ++bone) {
            // A bone rests at x = its own number with no rotation, so its inverse bind is just the
            // translation back to the origin.
            inverseBinds[bone].Identity();
            inverseBinds[bone].t = {-float(bone), 0, 0};
        }
    }

    // The bones of instance i: a pose bending the strip a little further at every bone.
    void Bones(int instance, Xfm<3, float>* out) const
    {
        // Holds the chain so far: each bone's local transform is composed onto its parent's, so
        // the loop must run from the root outwards.
        Xfm<3, float> world;
        world.Identity();
        for (int bone = 0; bone < kBones; ++bone) {
            Xfm<3, float> local;
            // Instances cycle through seven bends. Instance 0 stays straight; instance 6 turns
            // 0.06 radians at every bone, root included, which adds up to 1.5 radians at bone 24.
            local.YawRotation(0.01f * float(instance % 7));
            // The root sits at the instance's origin and every later bone one unit along its
            // parent, matching the spacing of the vertex pairs.
            local.t = {bone == 0 ? 0.0f : 1.0f, 0, 0};
            world = XfmCompose(local, world);
            // The inverse bind comes first, then the posed bone. In a straight instance the two
            // cancel: bone 3 goes back by 3 and out by 3, leaving the identity.
            XfmCompose(out[bone], inverseBinds[bone], world);
        }
    }

    std::vector<SkinVertex> vertices;
    std::vector<std::uint16_t> indices;
    Xfm<3, float> inverseBinds[kBones];
};

// Shared by both frames, so that they draw the same vertices and compose the same bones. It is
// built before main and not changed afterwards.
const Strip g_strip;

// Instance 0 lands at (-320, -175) and instance 999, in column 39 and row 24, at (304, 161). At
// half scale a straight strip is 12 units long, so it fits the column step of 16, and the last
// column ends at 316, inside the projection's 340.
Xfm<3, float> Placement(int i)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.basis.m[0][0] = xfm.basis.m[1][1] = xfm.basis.m[2][2] = 0.5f;
    xfm.t = {float(i % 40) * 16.0f - 320.0f, float(i / 40) * 14.0f - 175.0f, -0.5f};
    return xfm;
}

// The engine's side of the comparison. The constructor makes the resources once, outside the timed
// loop; Run issues one whole frame from them.
class EngineFrame {
public:
    EngineFrame()
    {
        context = Gx::ThreadContext::MakeRef();
        ID3D11Device* device = context->GetDevice().Get();
        // The first four elements read SkinVertex from slot 0. The other four read from slot 1,
        // for which this class creates no buffer, since the strip has no texture coordinates,
        // tangents or colours.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BONE_INDICES", 0, DXGI_FORMAT_R8G8B8A8_UINT, 0, 24, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"BONE_WEIGHTS", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TANGENT", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 4, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        layout = GfxSubsystem::CreateInputLayout(elements, 8);
        vertices = D3d::CreateVertexBuffer(device, g_strip.vertices.data(),
                                           UINT(g_strip.vertices.size() * sizeof(SkinVertex)));
        // Two bytes per index, as the indices are 16-bit; 50 vertices fit easily.
        indices = D3d::CreateIndexBuffer(device, g_strip.indices.data(), UINT(g_strip.indices.size() * 2));
        D3D11_TEXTURE2D_DESC desc = {
            kWidth, kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET};
        device->CreateTexture2D(&desc, nullptr, target.Put());
        device->CreateRenderTargetView(target.Get(), nullptr, targetView.Put());
        depth = D3d::CreateDepthTexture(device, kWidth, kHeight);
        depthView = D3d::CreateDepthStencilView(device, depth.Get());
    }

    void Run()
    {
        Gx::BeginThreadFrame(*context);
        Gx::HACK_SetRenderTarget(targetView.Get(), depthView.Get());
        Gx::SetViewport(float(kWidth), float(kHeight));
        Gx::ClearRenderTarget(0x000000);
        // The same bounds are packed into the reference's block. Change them together, or the two
        // frames no longer cover the same pixels.
        Gx::SetProjectionMatrix(Gx::MakeOrthographic(-340, 340, -190, 190, 0, 1));
        // One key serves all the draws, since the instances differ only in their constants.
        GfxSubsystem::StateKey key;
        key.vertexBuffer = vertices.Get();
        key.indexBuffer = indices.Get();
        key.inputLayout = layout.Get();
        // Filled once outside the loop; per instance only the model transform and the bones are
        // rewritten.
        GfxSubsystem::DrawConstants constants = {};
        constants.normalBasis.Identity();
        constants.texCoord.Identity();
        for (float& c : constants.colour)
            c = 1.0f;
        constants.alphaMultiplier = 1.0f;
        for (int i = 0; i < kInstances; ++i) {
            GfxSubsystem::SetModelTransform(Placement(i));
            // Read back after being set, so the constants take the model transform in the form the
            // subsystem keeps it.
            constants.model = GfxSubsystem::GetModelTransform().model;
            g_strip.Bones(i, constants.bones);
            GfxSubsystem::SubmitDraw(key, constants, sizeof(SkinVertex), UINT(g_strip.indices.size()));
        }
        // Belongs inside the timed frame: the loop above only records draws, and their sorting and
        // execution are part of the cost being measured.
        context->Submit();
    }

    std::shared_ptr<Gx::ThreadContext> context;
    ComPtr<ID3D11InputLayout> layout;
    ComPtr<ID3D11Buffer> vertices, indices;
    ComPtr<ID3D11Texture2D> target, depth;
    ComPtr<ID3D11RenderTargetView> targetView;
    ComPtr<ID3D11DepthStencilView> depthView;
};

// Skinning and one light, as the engine's vertex stage computes them, over the same block.
const char* const kVertexSource = R"(#version 330 core
layout(std140) uniform Block {
    vec4 projection[4];
    vec4 view[3];
    vec4 model[3];
    vec4 normalBasis[3];
    vec4 texCoord[3];
    vec4 bones[75];
    vec4 ambient;
    vec4 lights[8];
    vec4 cameraPos;
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in uvec4 boneIndices;
layout(location = 3) in vec4 boneWeights;
out vec4 colour;
vec3 Rows(vec4 v, vec4 r0, vec4 r1, vec4 r2) { return vec3(dot(v, r0), dot(v, r1), dot(v, r2)); }
void main() {
    vec3 p = vec3(0.0);
    vec3 n = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int b = int(boneIndices[k]) * 3;
        p += boneWeights[k] * Rows(vec4(position, 1.0), bones[b], bones[b + 1], bones[b + 2]);
        n += boneWeights[k] * Rows(vec4(normal, 0.0), bones[b], bones[b + 1], bones[b + 2]);
    }
    vec3 world = Rows(vec4(p, 1.0), model[0], model[1], model[2]);
    vec4 v = vec4(Rows(vec4(world, 1.0), view[0], view[1], view[2]), 1.0);
    gl_Position = vec4(dot(v, projection[0]), dot(v, projection[1]), dot(v, projection[2]), dot(v, projection[3]));
    vec3 l = normalize(lights[0].xyz - world);
    colour = vec4(ambient.rgb + lights[1].rgb * max(dot(l, normalize(n)), 0.0), 1.0);
}
)";
const char* const kPixelSource = R"(#version 330 core
in vec4 colour;
out vec4 target;
void main() { target = colour; }
)";

// The block's layout: projection, view, model, normal basis, texture transform, bones, lights.
struct Block {
    // Plain float arrays can mirror the std140 block because its members are all vec4 or arrays of
    // vec4, which are packed at 16 bytes without gaps. A three-row transform is thus 12 floats.
    float projection[16];
    float view[12];
    float model[12];
    float normalBasis[12];
    float texCoord[12];
    float bones[kBones][12];
    float ambient[4];
    // A light takes two vec4 here, so the shader's lights[0] and lights[1] are the position and
    // colour of the first light, the one it computes.
    float lights[4][8];
    float cameraPos[4];
};
// 101 vec4 of 16 bytes. This checks the total size only: two members of equal size swapped here
// but not in the shader would still pass.
static_assert(sizeof(Block) == 1616);

// The hand-written side. The constructor leaves the program, framebuffer, vertex array and uniform
// buffer bound in a context of its own, and Run relies on finding them still bound.
class ReferenceFrame {
public:
    ReferenceFrame()
    {
        // The window only exists to give the context a surface; drawing goes to the framebuffer
        // object below, which has the engine target's size.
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
        // Binding point 0 must match the one given to glBindBufferBase below, which is how the
        // block finds its buffer.
        glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Block"), 0);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLuint textures[2];
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kWidth, kHeight, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, textures[1], 0);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);

        glGenVertexArrays(1, &vertexArray);
        // Must be bound before the attribute and index buffer calls, because the vertex array
        // records them.
        glBindVertexArray(vertexArray);
        GLuint buffers[3];
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g_strip.vertices.size() * sizeof(SkinVertex)), g_strip.vertices.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), reinterpret_cast<void*>(12));
        // The integer variant keeps the bone numbers whole for the shader's uvec4, while the
        // weights in the next call are normalized to 0 to 1.
        glVertexAttribIPointer(2, 4, GL_UNSIGNED_BYTE, sizeof(SkinVertex), reinterpret_cast<void*>(24));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SkinVertex), reinterpret_cast<void*>(28));
        for (GLuint attribute = 0; attribute < 4; ++attribute)
            glEnableVertexAttribArray(attribute);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g_strip.indices.size() * 2), g_strip.indices.data(),
                     GL_STATIC_DRAW);
        uniforms = buffers[2];
        // Stays bound to this target as well as to point 0, so the glBufferData in Run reaches it
        // without another bind.
        glBindBuffer(GL_UNIFORM_BUFFER, uniforms);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(Block), nullptr, GL_STREAM_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms);

        // Sets what stays the same for all instances. Run fills in the model and bones; the camera
        // position stays zero, as this shader does not read it.
        std::memset(&block, 0, sizeof block);
        Gx::PackProjection(block.projection, Gx::MakeOrthographic(-340, 340, -190, 190, 0, 1));
        Xfm<3, float> identity;
        identity.Identity();
        Gx::PackXfm(block.view, identity);
        Gx::PackRotation(block.normalBasis, identity);
        Gx::PackXfm(block.texCoord, identity);
        const GfxSubsystem::Lighting lighting = GfxSubsystem::DefaultLighting();
        std::memcpy(block.ambient, lighting.ambient, sizeof block.ambient);
        std::memcpy(block.lights, lighting.lights, sizeof block.lights);
    }

    ~ReferenceFrame()
    {
        SDL_GL_DeleteContext(glContext);
        SDL_DestroyWindow(window);
    }

    void Run()
    {
        // The engine's frame leaves its own context current, so this switch is needed each time,
        // and its cost counts towards the reference.
        SDL_GL_MakeCurrent(window, glContext);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Xfm<3, float> bones[kBones];
        for (int i = 0; i < kInstances; ++i) {
            Gx::PackXfm(block.model, Placement(i));
            g_strip.Bones(i, bones);
            for (int bone = 0; bone < kBones; ++bone)
                Gx::PackXfm(block.bones[bone], bones[bone]);
            // Respecifying the whole store, rather than writing into it, lets the driver hand out
            // fresh memory while earlier draws still use the old contents.
            glBufferData(GL_UNIFORM_BUFFER, sizeof(Block), &block, GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, GLsizei(g_strip.indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
    }

    SDL_Window* window;
    SDL_GLContext glContext;
    GLuint program = 0, framebuffer = 0, vertexArray = 0, uniforms = 0;
    Block block;
};

// Both frames run in turn within an iteration, so a change in the machine's speed touches both
// alike. The benchmark's own time spans both frames and the glFinish calls; the counters hold the
// separate figures.
void LightingSkinnedInstances(benchmark::State& state)
{
    EngineFrame engine;
    ReferenceFrame reference;
    double engineSeconds = 0, referenceSeconds = 0;
    using Clock = bench::ThreadClock;
    for (auto _ : state) {
        auto start = Clock::now();
        engine.Run();
        engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Has to come before the reference switches contexts, since glFinish waits for the current
        // one only. It also keeps the engine's leftover work out of the reference's time.
        glFinish();  // the stand-in's context is current after its replay

        start = Clock::now();
        reference.Run();
        referenceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        glFinish();
    }
    // The counters are plain values that the library does not average, so the sums are divided by
    // the iterations here.
    const double frames = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1000;
    state.counters["reference_ms"] = referenceSeconds / frames * 1000;
    state.counters["ratio"] = engineSeconds / referenceSeconds;
    state.SetLabel("1,000 skinned 25-bone lit draws vs hand-written OpenGL");
}
// At least two seconds of running, so that the sums cover many frames.
BENCHMARK(LightingSkinnedInstances)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

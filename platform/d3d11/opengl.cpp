#include "d3d11/opengl.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "d3d11/backend.h"
#include "d3d11/glsl.h"
#include "d3d11/swapchain.h"
#include "testhooks/testhooks.h"
#include "user32/sdl_display.h"
#include "user32/sdl_window.h"

namespace platform::d3d11 {

namespace {

// The S3TC formats are an extension of every desktop driver, not part of the core headers.
constexpr GLenum kCompressedDxt1 = 0x83F1;
constexpr GLenum kCompressedDxt3 = 0x83F2;
constexpr GLenum kCompressedDxt5 = 0x83F3;

// Vertex and pixel constant-buffer slots share OpenGL's uniform-buffer binding points.
constexpr GLuint kPixelConstantBase = kConstantSlots;
// An instance divisor no draw reaches, so every vertex and instance reads element 0.
constexpr GLuint kConstantDivisor = 1u << 30;

std::atomic<WindowResolver> g_resolver{platform::SdlWindowOf};

struct GlName final : Native {
    GLuint name = 0;
    bool failed = false;            // a shader that did not compile
    const Bytes* uploaded = nullptr;  // a buffer's block last uploaded whole
};

struct GlWindow final : Native {
    SDL_Window* window = nullptr;
};

struct TextureFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
    bool compressed;
};

TextureFormat GlFormat(DXGI_FORMAT format) {
    switch (format) {
        case DXGI_FORMAT_BC1_UNORM: return {kCompressedDxt1, 0, 0, true};
        case DXGI_FORMAT_BC2_UNORM: return {kCompressedDxt3, 0, 0, true};
        case DXGI_FORMAT_BC3_UNORM: return {kCompressedDxt5, 0, 0, true};
        case DXGI_FORMAT_D24_UNORM_S8_UINT:
            return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false};
        default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    }
}

GLenum Comparison(D3D11_COMPARISON_FUNC func) {
    // Both orders run never, less, equal, less-equal, greater, not-equal, greater-equal, always.
    return GL_NEVER + (static_cast<GLenum>(func) - D3D11_COMPARISON_NEVER);
}

GLenum BlendFactor(D3D11_BLEND blend) {
    switch (blend) {
        case D3D11_BLEND_ZERO: return GL_ZERO;
        case D3D11_BLEND_ONE: return GL_ONE;
        case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
        case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
        case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
        case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
        case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum BlendOp(D3D11_BLEND_OP op) {
    switch (op) {
        case D3D11_BLEND_OP_ADD: return GL_FUNC_ADD;
        case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3D11_BLEND_OP_MIN: return GL_MIN;
        case D3D11_BLEND_OP_MAX: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLint AddressMode(D3D11_TEXTURE_ADDRESS_MODE mode) {
    switch (static_cast<unsigned>(mode)) {
        case 2: return GL_MIRRORED_REPEAT;
        case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case 4: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

struct AttributeFormat {
    GLint components;
    GLenum type;
    bool normalized;
    bool integer;
};

AttributeFormat Attribute(DXGI_FORMAT format) {
    switch (format) {
        case DXGI_FORMAT_R32G32B32A32_FLOAT: return {4, GL_FLOAT, false, false};
        case DXGI_FORMAT_R32G32B32_FLOAT: return {3, GL_FLOAT, false, false};
        case DXGI_FORMAT_R32G32_FLOAT: return {2, GL_FLOAT, false, false};
        case DXGI_FORMAT_R32_FLOAT: return {1, GL_FLOAT, false, false};
        case DXGI_FORMAT_R8G8B8A8_UINT: return {4, GL_UNSIGNED_BYTE, false, true};
        default: return {4, GL_UNSIGNED_BYTE, true, false};
    }
}

const D3D11_RASTERIZER_DESC kDefaultRasterizer = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE,
                                                  FALSE, FALSE, FALSE};
const D3D11_DEPTH_STENCIL_DESC kDefaultDepth = {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS};

GlName& NameOf(Child& object) {
    if (!object.native) object.native = std::make_unique<GlName>();
    return static_cast<GlName&>(*object.native);
}

class OpenGlBackend final : public Backend {
public:
    static std::shared_ptr<OpenGlBackend> Make();
    ~OpenGlBackend() override;

    HRESULT Created(Child& object) override;
    void Destroyed(Child& object) override;
    void Immediate(const Command& command) override;
    void Flush() override;
    HRESULT AttachWindow(SwapChain& swapChain) override;
    HRESULT ClientSize(const SwapChain& swapChain, UINT& width, UINT& height) override;
    HRESULT Present(SwapChain& swapChain, UINT syncInterval, UINT flags) override;
    HRESULT SetFullscreen(SwapChain& swapChain, bool fullscreen) override;
    HRESULT ResizeTarget(SwapChain& swapChain, const DXGI_MODE_DESC& mode) override;
    HRESULT ClosestMode(HWND window, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found) override;
    HRESULT WaitForVBlank(HWND window) override;

    HRESULT ReadBack(Texture2D& texture, Bytes& pixels);

private:
    bool Holding() const { return std::this_thread::get_id() == m_holder; }
    void MakeCurrent();
    void Drain();
    void Later(std::function<void()> work);

    GLuint EnsureBuffer(Buffer& buffer);
    GLuint EnsureTexture(Texture2D& texture);
    GLuint EnsureSampler(SamplerState& sampler);
    GLuint EnsureShader(Child& shader, const std::string& source, bool vertexStage);
    GLuint Program();
    GLuint Framebuffer(Texture2D* color, Texture2D* depth);

    void Execute(const Command& command);
    void Draw(const command::Draw& draw);
    bool Bind(UINT startInstance);
    void BindAttributes(GLuint program, UINT startInstance);
    void Upload(const command::WriteBuffer& write);
    void Update(const command::UpdateTexture& update);
    void Clear(const command::ClearRenderTarget& clear);
    void Clear(const command::ClearDepthStencil& clear);
    void PresentNow(SwapChain& swapChain, UINT syncInterval);

    SDL_Window* m_hidden = nullptr;
    SDL_GLContext m_context = nullptr;
    std::thread::id m_holder;
    GLuint m_vertexArray = 0;

    std::mutex m_queueLock;
    std::vector<std::function<void()>> m_queue;
    bool m_draining = false;

    PipelineState m_state;
    bool m_dirty = true;
    UINT m_startInstance = 0;  // the first instance the bound attributes start at
    std::vector<GLuint> m_enabledAttributes;
    std::map<std::pair<unsigned, unsigned>, GLuint> m_programs;      // vertex, pixel shader ids
    std::map<std::pair<GLuint, unsigned>, std::vector<GLint>> m_locations;  // program, layout id
    std::map<std::pair<GLuint, GLuint>, GLuint> m_framebuffers;      // colour, depth texture
    int m_swapInterval = -1;
};

std::shared_ptr<OpenGlBackend> OpenGlBackend::Make() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Windows made from now on must be able to show what the context draws.
    platform::SetOpenGlWindows(true);
    auto backend = std::shared_ptr<OpenGlBackend>(new OpenGlBackend);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The context lives on a hidden window of its own until a swap chain presents.
    backend->m_hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!backend->m_hidden) return nullptr;
    backend->m_context = SDL_GL_CreateContext(backend->m_hidden);
    if (!backend->m_context) return nullptr;
    backend->m_holder = std::this_thread::get_id();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) return nullptr;
    glGenVertexArrays(1, &backend->m_vertexArray);
    glBindVertexArray(backend->m_vertexArray);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return backend;
}

OpenGlBackend::~OpenGlBackend() {
    // The context's objects go with it.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_hidden) SDL_DestroyWindow(m_hidden);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OpenGlBackend::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != m_context) SDL_GL_MakeCurrent(m_hidden, m_context);
}

void OpenGlBackend::Later(std::function<void()> work) {
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(work));
}

void OpenGlBackend::Drain() {
    if (m_draining) return;
    m_draining = true;
    MakeCurrent();
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_queueLock);
            work.swap(m_queue);
        }
        if (work.empty()) break;
        for (auto& item : work) item();
    }
    m_draining = false;
}

HRESULT OpenGlBackend::Created(Child& object) {
    // Objects made on other threads are made in OpenGL when the holding thread first uses them.
    if (!Holding()) return S_OK;
    Drain();
    switch (object.kind) {
        case Kind::Buffer: EnsureBuffer(static_cast<Buffer&>(object)); break;
        case Kind::Texture2D: EnsureTexture(static_cast<Texture2D&>(object)); break;
        case Kind::VertexShader: {
            auto& shader = static_cast<VertexShader&>(object);
            if (!EnsureShader(shader, shader.source, true)) return E_INVALIDARG;
            break;
        }
        case Kind::PixelShader: {
            auto& shader = static_cast<PixelShader&>(object);
            if (!EnsureShader(shader, shader.source, false)) return E_INVALIDARG;
            break;
        }
        default: break;
    }
    return S_OK;
}

void OpenGlBackend::Destroyed(Child& object) {
    const GLuint name = object.native ? static_cast<GlName&>(*object.native).name : 0;
    const Kind kind = object.kind;
    const unsigned id = object.id;
    if (!name && kind != Kind::InputLayout) return;
    auto forget = [this, kind, name, id] {
        MakeCurrent();
        switch (kind) {
            case Kind::Buffer: glDeleteBuffers(1, &name); break;
            case Kind::SamplerState: glDeleteSamplers(1, &name); break;
            case Kind::Texture2D:
                std::erase_if(m_framebuffers, [&](const auto& entry) {
                    if (entry.first.first != name && entry.first.second != name) return false;
                    glDeleteFramebuffers(1, &entry.second);
                    return true;
                });
                glDeleteTextures(1, &name);
                break;
            case Kind::VertexShader:
            case Kind::PixelShader:
                std::erase_if(m_programs, [&](const auto& entry) {
                    const bool uses = kind == Kind::VertexShader ? entry.first.first == id : entry.first.second == id;
                    if (!uses) return false;
                    std::erase_if(m_locations, [&](const auto& l) { return l.first.first == entry.second; });
                    glDeleteProgram(entry.second);
                    return true;
                });
                glDeleteShader(name);
                break;
            case Kind::InputLayout:
                std::erase_if(m_locations, [&](const auto& entry) { return entry.first.second == id; });
                break;
            default: break;
        }
    };
    // Deleting needs no order with other work, so the holding thread does it at once, even
    // in the middle of a replay.
    if (Holding())
        forget();
    else
        Later(std::move(forget));
}

GLuint OpenGlBackend::EnsureBuffer(Buffer& buffer) {
    GlName& gl = NameOf(buffer);
    if (gl.name) return gl.name;
    glGenBuffers(1, &gl.name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, gl.name);
    glBufferData(GL_COPY_WRITE_BUFFER, buffer.desc.ByteWidth, buffer.initial ? buffer.initial->data() : nullptr,
                 buffer.desc.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (buffer.desc.Usage == D3D11_USAGE_IMMUTABLE) buffer.initial.reset();
    return gl.name;
}

GLuint OpenGlBackend::EnsureTexture(Texture2D& texture) {
    GlName& gl = NameOf(texture);
    if (gl.name) return gl.name;
    const D3D11_TEXTURE2D_DESC& d = texture.desc;
    const TextureFormat f = GlFormat(d.Format);
    glGenTextures(1, &gl.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.name);
    for (UINT mip = 0; mip < d.MipLevels; ++mip) {
        const GLsizei width = static_cast<GLsizei>(std::max(1u, d.Width >> mip));
        const GLsizei height = static_cast<GLsizei>(std::max(1u, d.Height >> mip));
        const void* data = mip < texture.initial.size() ? texture.initial[mip].data() : nullptr;
        if (f.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), f.internal, width, height, 0,
                                   static_cast<GLsizei>(RowPitch(d.Format, width) * RowCount(d.Format, height)),
                                   data);
        else
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), static_cast<GLint>(f.internal), width, height, 0,
                         f.format, f.type, data);
    }
    // Without a sampler bound, Direct3D samples linearly and clamps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(d.MipLevels - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, d.MipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture.initial.clear();
    texture.initial.shrink_to_fit();
    m_dirty = true;
    return gl.name;
}

GLuint OpenGlBackend::EnsureSampler(SamplerState& sampler) {
    GlName& gl = NameOf(sampler);
    if (gl.name) return gl.name;
    const D3D11_SAMPLER_DESC& d = sampler.desc;
    const unsigned filter = d.Filter;
    const bool mipLinear = filter & 0x1, magLinear = filter & 0x4, minLinear = filter & 0x10;
    const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glGenSamplers(1, &gl.name);
    glSamplerParameteri(gl.name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(gl.name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(gl.name, GL_TEXTURE_WRAP_S, AddressMode(d.AddressU));
    glSamplerParameteri(gl.name, GL_TEXTURE_WRAP_T, AddressMode(d.AddressV));
    glSamplerParameteri(gl.name, GL_TEXTURE_WRAP_R, AddressMode(d.AddressW));
    glSamplerParameterf(gl.name, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
    glSamplerParameterf(gl.name, GL_TEXTURE_MIN_LOD, d.MinLOD);
    glSamplerParameterf(gl.name, GL_TEXTURE_MAX_LOD, d.MaxLOD);
    glSamplerParameterfv(gl.name, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
    return gl.name;
}

GLuint OpenGlBackend::EnsureShader(Child& shader, const std::string& source, bool vertexStage) {
    GlName& gl = NameOf(shader);
    if (gl.name || gl.failed) return gl.name;
    const std::string text = OpenGlSource(source, vertexStage);
    const char* pointer = text.c_str();
    const GLuint name = glCreateShader(vertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    glShaderSource(name, 1, &pointer, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = "";
        glGetShaderInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d11: %s shader does not compile:\n%s\n", vertexStage ? "vertex" : "pixel", log);
        glDeleteShader(name);
        gl.failed = true;
        return 0;
    }
    gl.name = name;
    return name;
}

GLuint OpenGlBackend::Program() {
    VertexShader& vs = *m_state.vertexShader.Get();
    PixelShader& ps = *m_state.pixelShader.Get();
    const auto key = std::make_pair(vs.id, ps.id);
    if (const auto it = m_programs.find(key); it != m_programs.end()) return it->second;
    const GLuint vertex = EnsureShader(vs, vs.source, true);
    const GLuint pixel = EnsureShader(ps, ps.source, false);
    GLuint program = 0;
    if (vertex && pixel) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, pixel);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = "";
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d11: shaders do not link:\n%s\n", log);
            glDeleteProgram(program);
            program = 0;
        } else {
            glUseProgram(program);
            for (GLuint slot = 0; slot < kConstantSlots; ++slot) {
                const std::string n = std::to_string(slot);
                if (const GLuint block = glGetUniformBlockIndex(program, ("VS_CB" + n).c_str());
                    block != GL_INVALID_INDEX)
                    glUniformBlockBinding(program, block, slot);
                if (const GLuint block = glGetUniformBlockIndex(program, ("PS_CB" + n).c_str());
                    block != GL_INVALID_INDEX)
                    glUniformBlockBinding(program, block, kPixelConstantBase + slot);
            }
            for (GLint slot = 0; slot < static_cast<GLint>(kSlots); ++slot)
                if (const GLint at = glGetUniformLocation(program, ("PS_TEX" + std::to_string(slot)).c_str());
                    at >= 0)
                    glUniform1i(at, slot);
        }
    }
    m_programs[key] = program;
    return program;
}

GLuint OpenGlBackend::Framebuffer(Texture2D* color, Texture2D* depth) {
    const GLuint colorName = color ? EnsureTexture(*color) : 0;
    const GLuint depthName = depth ? EnsureTexture(*depth) : 0;
    GLuint& framebuffer = m_framebuffers[{colorName, depthName}];
    if (framebuffer) return framebuffer;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (colorName) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
    } else {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (depthName) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthName, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "d3d11: render targets of different sizes cannot be bound together\n");
    m_dirty = true;
    return framebuffer;
}

void OpenGlBackend::Immediate(const Command& command) {
    if (!Holding()) {
        Later([this, command] { Execute(command); });
        return;
    }
    Drain();
    Execute(command);
}

void OpenGlBackend::Flush() {
    if (!Holding()) return;
    Drain();
    glFlush();
}

void OpenGlBackend::Execute(const Command& command) {
    if (Apply(m_state, command)) {
        m_dirty = true;
        return;
    }
    std::visit(
        [this](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, command::Draw>) {
                Draw(c);
            } else if constexpr (std::is_same_v<C, command::ClearRenderTarget> ||
                                 std::is_same_v<C, command::ClearDepthStencil>) {
                Clear(c);
            } else if constexpr (std::is_same_v<C, command::WriteBuffer>) {
                Upload(c);
            } else if constexpr (std::is_same_v<C, command::UpdateBuffer>) {
                GlName& gl = NameOf(*c.buffer.Get());
                glBindBuffer(GL_COPY_WRITE_BUFFER, EnsureBuffer(*c.buffer.Get()));
                glBufferSubData(GL_COPY_WRITE_BUFFER, c.offset, static_cast<GLsizeiptr>(c.bytes.size()),
                                c.bytes.data());
                gl.uploaded = nullptr;
            } else if constexpr (std::is_same_v<C, command::UpdateTexture>) {
                Update(c);
            } else if constexpr (std::is_same_v<C, command::Execute>) {
                // A command list starts from the cleared state and leaves it cleared, unless
                // the caller asked for its own state back.
                PipelineState saved = std::exchange(m_state, PipelineState{});
                m_dirty = true;
                for (const Command& replayed : c.list->commands) Execute(replayed);
                m_state = c.restore ? std::move(saved) : PipelineState{};
                m_dirty = true;
            }
        },
        command);
}

void OpenGlBackend::Upload(const command::WriteBuffer& write) {
    Buffer& buffer = *write.buffer.Get();
    GlName& gl = NameOf(buffer);
    const GLuint name = EnsureBuffer(buffer);
    // A deferred list's block already holds every later write made without overwrite, so the
    // upload at its discard is the only one it needs.
    if (!write.discarded && gl.uploaded == write.block.get()) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(write.block->size()), write.block->data(),
                 GL_STREAM_DRAW);
    gl.uploaded = write.block.get();
}

void OpenGlBackend::Update(const command::UpdateTexture& update) {
    Texture2D& texture = *update.texture.Get();
    const TextureFormat f = GlFormat(texture.desc.Format);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, EnsureTexture(texture));
    const D3D11_BOX& b = update.box;
    const auto x = static_cast<GLint>(b.left), y = static_cast<GLint>(b.top);
    const auto width = static_cast<GLsizei>(b.right - b.left), height = static_cast<GLsizei>(b.bottom - b.top);
    if (f.compressed)
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(update.mip), x, y, width, height, f.internal,
                                  static_cast<GLsizei>(update.bytes.size()), update.bytes.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(update.mip), x, y, width, height, f.format, f.type,
                        update.bytes.data());
    m_dirty = true;
}

void OpenGlBackend::Clear(const command::ClearRenderTarget& clear) {
    if (!clear.target) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Framebuffer(clear.target->texture.Get(), nullptr));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, clear.color.data());
    m_dirty = true;
}

void OpenGlBackend::Clear(const command::ClearDepthStencil& clear) {
    if (!clear.depth) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Framebuffer(nullptr, clear.depth->texture.Get()));
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const bool depth = clear.flags & D3D11_CLEAR_DEPTH, stencil = clear.flags & D3D11_CLEAR_STENCIL;
    const GLint stencilValue = clear.stencil;
    if (depth && stencil)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, clear.value, stencilValue);
    else if (depth)
        glClearBufferfv(GL_DEPTH, 0, &clear.value);
    else if (stencil)
        glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    m_dirty = true;
}

void OpenGlBackend::Draw(const command::Draw& draw) {
    const PipelineState& s = m_state;
    if (!s.vertexShader || !s.pixelShader || !s.layout || !s.indexBuffer || !s.hasViewport ||
        s.indexFormat != DXGI_FORMAT_R16_UINT || (!s.target && !s.depth) || draw.indexCount == 0 ||
        draw.instanceCount == 0)
        return;
    GLenum mode;
    if (s.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST)
        mode = GL_TRIANGLES;
    else if (s.topology == D3D11_PRIMITIVE_TOPOLOGY_LINELIST)
        mode = GL_LINES;
    else
        return;
    if (m_dirty || draw.startInstance != m_startInstance) {
        if (!Bind(draw.startInstance)) return;
        m_dirty = false;
        m_startInstance = draw.startInstance;
    }
    const std::uintptr_t first = s.indexOffset + std::uintptr_t{draw.startIndex} * 2;
    glDrawElementsInstancedBaseVertex(mode, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(first), static_cast<GLsizei>(draw.instanceCount),
                                      draw.baseVertex);
}

bool OpenGlBackend::Bind(UINT startInstance) {
    const PipelineState& s = m_state;
    // Make every object first: making one disturbs bindings.
    for (const auto& view : s.views)
        if (view) EnsureTexture(*view->texture.Get());
    for (const auto& sampler : s.samplers)
        if (sampler) EnsureSampler(*sampler.Get());
    for (const auto& buffers : {std::cref(s.vertexConstants), std::cref(s.pixelConstants)})
        for (const auto& buffer : buffers.get())
            if (buffer) EnsureBuffer(*buffer.Get());
    for (const auto& buffer : s.vertexBuffers)
        if (buffer) EnsureBuffer(*buffer.Get());
    const GLuint indexName = EnsureBuffer(*s.indexBuffer.Get());
    const GLuint program = Program();
    if (!program) return false;
    Texture2D* color = s.target ? s.target->texture.Get() : nullptr;
    Texture2D* depth = s.depth ? s.depth->texture.Get() : nullptr;
    const GLuint framebuffer = Framebuffer(color, depth);

    glUseProgram(program);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Direct3D's viewport counts rows from the top of the target, OpenGL's from the bottom.
    const float targetHeight = static_cast<float>((color ? color : depth)->desc.Height);
    const D3D11_VIEWPORT& v = s.viewport;
    glViewport(static_cast<GLint>(v.TopLeftX), static_cast<GLint>(targetHeight - v.TopLeftY - v.Height),
               static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinDepth, v.MaxDepth);

    const D3D11_RASTERIZER_DESC& r = s.rasterizer ? s.rasterizer->desc : kDefaultRasterizer;
    if (r.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
    if (r.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);

    const D3D11_DEPTH_STENCIL_DESC& d = s.depthStencil ? s.depthStencil->desc : kDefaultDepth;
    if (d.DepthEnable && depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Comparison(d.DepthFunc));
        glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }

    const D3D11_RENDER_TARGET_BLEND_DESC blend =
        s.blend ? s.blend->desc.RenderTarget[0]
                : D3D11_RENDER_TARGET_BLEND_DESC{FALSE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
                                                 D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
                                                 D3D11_COLOR_WRITE_ENABLE_ALL};
    if (blend.BlendEnable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(BlendFactor(blend.SrcBlend), BlendFactor(blend.DestBlend),
                            BlendFactor(blend.SrcBlendAlpha), BlendFactor(blend.DestBlendAlpha));
        glBlendEquationSeparate(BlendOp(blend.BlendOp), BlendOp(blend.BlendOpAlpha));
        glBlendColor(s.blendFactor[0], s.blendFactor[1], s.blendFactor[2], s.blendFactor[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const UINT8 mask = blend.RenderTargetWriteMask;
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);

    for (GLuint slot = 0; slot < kSlots; ++slot) {
        glActiveTexture(GL_TEXTURE0 + slot);
        glBindTexture(GL_TEXTURE_2D, s.views[slot] ? NameOf(*s.views[slot]->texture.Get()).name : 0);
        glBindSampler(slot, s.samplers[slot] ? NameOf(*s.samplers[slot].Get()).name : 0);
    }
    for (GLuint slot = 0; slot < kConstantSlots; ++slot) {
        glBindBufferBase(GL_UNIFORM_BUFFER, slot, s.vertexConstants[slot] ? NameOf(*s.vertexConstants[slot].Get()).name : 0);
        glBindBufferBase(GL_UNIFORM_BUFFER, kPixelConstantBase + slot,
                         s.pixelConstants[slot] ? NameOf(*s.pixelConstants[slot].Get()).name : 0);
    }
    BindAttributes(program, startInstance);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
    return true;
}

void OpenGlBackend::BindAttributes(GLuint program, UINT startInstance) {
    const PipelineState& s = m_state;
    const InputLayout& layout = *s.layout.Get();
    std::vector<GLint>& locations = m_locations[{program, layout.id}];
    if (locations.empty())
        for (const InputElement& e : layout.elements) locations.push_back(glGetAttribLocation(program, e.name.c_str()));
    for (const GLuint location : m_enabledAttributes) glDisableVertexAttribArray(location);
    m_enabledAttributes.clear();
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const InputElement& e = layout.elements[i];
        const GLint location = locations[i];
        const ComPtr<Buffer>& buffer = s.vertexBuffers[e.slot];
        if (location < 0 || !buffer) continue;
        const UINT stride = s.strides[e.slot];
        std::uintptr_t offset = s.offsets[e.slot] + e.offset;
        // A stride of 0 gives every vertex the same element: read element 0 throughout.
        GLuint divisor = stride == 0 ? kConstantDivisor : 0;
        if (e.perInstance) {
            divisor = e.stepRate == 0 ? kConstantDivisor : e.stepRate;
            // OpenGL 3.3 draws have no first instance; the attribute starts there instead.
            if (e.stepRate != 0) offset += std::uintptr_t{stride} * (startInstance / e.stepRate);
        }
        const AttributeFormat f = Attribute(e.format);
        const auto at = static_cast<GLuint>(location);
        glBindBuffer(GL_ARRAY_BUFFER, NameOf(*buffer.Get()).name);
        if (f.integer)
            glVertexAttribIPointer(at, f.components, f.type, static_cast<GLsizei>(stride),
                                   reinterpret_cast<const void*>(offset));
        else
            glVertexAttribPointer(at, f.components, f.type, f.normalized ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(at, divisor);
        glEnableVertexAttribArray(at);
        m_enabledAttributes.push_back(at);
    }
}

HRESULT OpenGlBackend::AttachWindow(SwapChain& swapChain) {
    const WindowResolver resolver = g_resolver.load();
    SDL_Window* window = resolver ? resolver(swapChain.desc.OutputWindow) : nullptr;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return DXGI_ERROR_INVALID_CALL;
    auto native = std::make_unique<GlWindow>();
    native->window = window;
    swapChain.native = std::move(native);
    return S_OK;
}

SDL_Window* WindowOf(const SwapChain& swapChain) { return static_cast<GlWindow&>(*swapChain.native).window; }

HRESULT OpenGlBackend::ClientSize(const SwapChain& swapChain, UINT& width, UINT& height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(WindowOf(swapChain), &w, &h);
    width = static_cast<UINT>(std::max(0, w));
    height = static_cast<UINT>(std::max(0, h));
    return S_OK;
}

HRESULT OpenGlBackend::Present(SwapChain& swapChain, UINT syncInterval, UINT flags) {
    const bool occluded = SDL_GetWindowFlags(WindowOf(swapChain)) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
    if (occluded || (flags & 1)) return occluded ? DXGI_STATUS_OCCLUDED : S_OK;
    if (!Holding()) {
        Later([this, chain = ComPtr<SwapChain>(&swapChain)] { PresentNow(*chain.Get(), 0); });
        return S_OK;
    }
    Drain();
    PresentNow(swapChain, syncInterval);
    return S_OK;
}

void OpenGlBackend::PresentNow(SwapChain& swapChain, UINT syncInterval) {
    SDL_Window* window = WindowOf(swapChain);
    Texture2D& buffer = *swapChain.backBuffer.Get();
    const GLuint source = Framebuffer(&buffer, nullptr);
    if (SDL_GL_MakeCurrent(window, m_context) != 0) return;
    const int interval = syncInterval > 0 ? 1 : 0;
    if (interval != m_swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        m_swapInterval = interval;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const auto bufferWidth = static_cast<GLint>(buffer.desc.Width), bufferHeight = static_cast<GLint>(buffer.desc.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, bufferWidth, bufferHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      bufferWidth == width && bufferHeight == height ? GL_NEAREST : GL_LINEAR);
    // What the program presented, for the test hooks: the back buffer, rows from the top.
    Bytes captured;
    if (testhooks::CapturesFrames()) {
        const std::size_t row = static_cast<std::size_t>(bufferWidth) * 4;
        Bytes bottomUp(row * bufferHeight);
        glReadPixels(0, 0, bufferWidth, bufferHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        captured.resize(bottomUp.size());
        for (GLint y = 0; y < bufferHeight; ++y)
            std::copy_n(bottomUp.data() + row * (bufferHeight - 1 - y), row, captured.data() + row * y);
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_MakeCurrent(m_hidden, m_context);
    m_dirty = true;
    testhooks::FramePresented(swapChain.desc.OutputWindow, captured.empty() ? nullptr : captured.data(),
                              buffer.desc.Width, buffer.desc.Height);
    // The swap waits for one blank at most; longer intervals wait for the rest here.
    for (UINT extra = 1; extra < syncInterval; ++extra) WaitForVBlank(swapChain.desc.OutputWindow);
}

// A window of the window manager is changed on its owner thread, as the system's switches do;
// a bare SDL window (found through another resolver) directly. A swap chain that allows mode
// switches goes full screen in the mode of its buffers, others on the desktop.
HRESULT ChangeDisplay(const SwapChain& swapChain, bool fullscreen, int width, int height, int refresh) {
    const HWND window = swapChain.desc.OutputWindow;
    bool done = false;
    if (platform::SdlWindowOf(window) != nullptr) {
        done = fullscreen || width == 0 ? platform::SetSdlFullscreen(window, fullscreen, width, height, refresh)
                                        : platform::SetSdlClientSize(window, width, height);
    } else if (!fullscreen && width != 0) {
        SDL_SetWindowSize(WindowOf(swapChain), width, height);
        done = true;
    } else {
        SDL_Window* sdl = WindowOf(swapChain);
        SDL_DisplayMode mode = {};
        mode.w = width;
        mode.h = height;
        mode.refresh_rate = refresh;
        const Uint32 flags = !fullscreen ? 0 : width == 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        done = (flags != SDL_WINDOW_FULLSCREEN || SDL_SetWindowDisplayMode(sdl, &mode) == 0) &&
               SDL_SetWindowFullscreen(sdl, flags) == 0;
    }
    return done ? S_OK : DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
}

int RefreshOf(const DXGI_MODE_DESC& mode) {
    return mode.RefreshRate.Denominator ? static_cast<int>(mode.RefreshRate.Numerator / mode.RefreshRate.Denominator)
                                        : 0;
}

bool AllowsModeSwitch(const SwapChain& swapChain) {
    return (swapChain.desc.Flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) != 0;
}

HRESULT OpenGlBackend::SetFullscreen(SwapChain& swapChain, bool fullscreen) {
    const DXGI_MODE_DESC& buffers = swapChain.desc.BufferDesc;
    const bool modeSwitch = fullscreen && AllowsModeSwitch(swapChain);
    return ChangeDisplay(swapChain, fullscreen, modeSwitch ? static_cast<int>(buffers.Width) : 0,
                         modeSwitch ? static_cast<int>(buffers.Height) : 0, RefreshOf(buffers));
}

HRESULT OpenGlBackend::ResizeTarget(SwapChain& swapChain, const DXGI_MODE_DESC& mode) {
    if (mode.Width == 0 || mode.Height == 0) return S_OK;
    const auto width = static_cast<int>(mode.Width), height = static_cast<int>(mode.Height);
    if (!swapChain.fullscreen) return ChangeDisplay(swapChain, false, width, height, 0);
    // Without mode switches a full-screen window keeps the desktop's mode.
    const bool modeSwitch = AllowsModeSwitch(swapChain);
    return ChangeDisplay(swapChain, true, modeSwitch ? width : 0, modeSwitch ? height : 0, RefreshOf(mode));
}

int DisplayOf(HWND window) {
    const WindowResolver resolver = g_resolver.load();
    SDL_Window* sdl = resolver && window ? resolver(window) : nullptr;
    const int index = sdl ? SDL_GetWindowDisplayIndex(sdl) : 0;
    return index < 0 ? 0 : index;
}

HRESULT OpenGlBackend::ClosestMode(HWND window, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found) {
    const int display = DisplayOf(window);
    SDL_DisplayMode mode = {};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return DXGI_ERROR_NOT_FOUND;
    if (wanted.Width != 0 && wanted.Height != 0) {
        SDL_DisplayMode request = {};
        request.w = static_cast<int>(wanted.Width);
        request.h = static_cast<int>(wanted.Height);
        if (wanted.RefreshRate.Denominator)
            request.refresh_rate = static_cast<int>(wanted.RefreshRate.Numerator / wanted.RefreshRate.Denominator);
        SDL_DisplayMode closest = {};
        if (SDL_GetClosestDisplayMode(display, &request, &closest)) mode = closest;
    }
    found = wanted;
    found.Width = static_cast<UINT>(mode.w);
    found.Height = static_cast<UINT>(mode.h);
    // A display that does not say its rate is taken to run at 60 Hz.
    found.RefreshRate = {mode.refresh_rate > 0 ? static_cast<UINT>(mode.refresh_rate) : 60u, 1};
    found.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    return S_OK;
}

HRESULT OpenGlBackend::WaitForVBlank(HWND window) {
    SDL_DisplayMode mode = {};
    const int rate = SDL_GetCurrentDisplayMode(DisplayOf(window), &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    // Blanks fall on a fixed grid of the display's period.
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
    const auto now = Clock::now().time_since_epoch();
    std::this_thread::sleep_until(Clock::time_point((now / period + 1) * period));
    return S_OK;
}

HRESULT OpenGlBackend::ReadBack(Texture2D& texture, Bytes& pixels) {
    if (!Holding()) return DXGI_ERROR_INVALID_CALL;
    if (texture.desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM) return E_INVALIDARG;
    Drain();
    const auto width = static_cast<GLsizei>(texture.desc.Width), height = static_cast<GLsizei>(texture.desc.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(&texture, nullptr));
    Bytes bottomUp(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    pixels.resize(bottomUp.size());
    for (GLsizei y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + row * (height - 1 - y), row, pixels.data() + row * y);
    m_dirty = true;
    return S_OK;
}

}  // namespace

std::shared_ptr<Backend> MakeOpenGlBackend() { return OpenGlBackend::Make(); }

void SetWindowResolver(WindowResolver resolver) { g_resolver.store(resolver); }

HRESULT ReadBack(ID3D11Texture2D* texture, std::vector<std::uint8_t>& pixels) {
    Texture2D* object = As<Texture2D>(texture);
    if (!object) return E_INVALIDARG;
    auto* backend = dynamic_cast<OpenGlBackend*>(object->backend.get());
    return backend ? backend->ReadBack(*object, pixels) : E_NOTIMPL;
}

}  // namespace platform::d3d11

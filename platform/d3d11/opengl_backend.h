#pragma once
// The OpenGL backend, shared by its parts: the context and its objects (opengl.cpp), the command
// executor (opengl_executor.cpp) and the swap chains and displays (opengl_display.cpp).

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "d3d11/backend.h"
#include "d3d11/opengl.h"
#include "d3d11/opengl_tables.h"

namespace platform::d3d11::gl {

// Vertex and pixel constant-buffer slots share OpenGL's uniform-buffer binding points.
constexpr GLuint kPixelConstantBase = kConstantSlots;

struct GlName final : Native {
    GLuint name = 0;
    bool failed = false;              // a shader that did not compile
    const Bytes* uploaded = nullptr;  // a buffer's block last uploaded whole
};

GlName& NameOf(Child& object);

// A compressed image's texels as RGBA bytes, decoded by the driver.
Bytes DecodedByTheDriver(DXGI_FORMAT format, GLsizei width, GLsizei height, const void* blocks);

class OpenGlBackend final : public Backend {
public:
    static std::shared_ptr<OpenGlBackend> Make();
    ~OpenGlBackend() override;

    HRESULT Created(Child& object) override;
    void Destroyed(Child& object) override;
    void Immediate(const Command& command) override;
    void Flush() override;
    HRESULT AttachWindow(SwapChain& swapChain) override;
    void DetachWindow(SwapChain& swapChain) override;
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
    // Rows of the bound read framebuffer, top first.
    static Bytes ReadRows(GLsizei width, GLsizei height);

    GLuint EnsureBuffer(Buffer& buffer);
    GLuint EnsureTexture(Texture2D& texture);
    // How a texture of this format is kept: compressed ones decoded where m_decodeBlocks says so.
    TextureFormat StoredFormatOf(DXGI_FORMAT format) const;
    GLuint EnsureSampler(SamplerState& sampler);
    GLuint EnsureShader(Child& shader, const std::string& source, bool vertexStage);
    GLuint Program();
    GLuint Framebuffer(Texture2D* color, Texture2D* depth);

    void Execute(const Command& command);
    void Draw(const command::Draw& draw);
    // Says why a draw was skipped, the first time for each reason.
    void SkipDraw(const std::string& reason);
    bool Bind(UINT startInstance);
    void BindAttributes(GLuint program, UINT startInstance);
    void Upload(const command::WriteBuffer& write);
    void Update(const command::UpdateTexture& update);
    GLuint ClearFramebuffer(Texture2D* color, Texture2D* depth);
    void Clear(const command::ClearRenderTarget& clear);
    void Clear(const command::ClearDepthStencil& clear);
    void PresentNow(SwapChain& swapChain, UINT syncInterval);

    // Where the context lives while no swap chain has presented; once one has, the context stays
    // on the window it last presented to, as moving it costs the driver its surface for the window.
    SDL_Window* m_hidden = nullptr;
    SDL_GLContext m_context = nullptr;
    std::thread::id m_holder;
    GLuint m_vertexArray = 0;
    bool m_decodeBlocks = false;

    std::mutex m_queueLock;
    std::vector<std::function<void()>> m_queue;
    bool m_draining = false;

    PipelineState m_state;
    bool m_dirty = true;
    UINT m_startInstance = 0;  // the first instance the bound attributes start at
    std::vector<GLuint> m_enabledAttributes;
    std::map<std::pair<unsigned, unsigned>, GLuint> m_programs;             // vertex, pixel shader ids
    std::map<std::pair<GLuint, unsigned>, std::vector<GLint>> m_locations;  // program, layout id
    std::map<std::pair<GLuint, GLuint>, GLuint> m_framebuffers;             // colour, depth texture
    int m_swapInterval = -1;
    std::set<std::string> m_skipReasonsSaid;
};

// The observer SetPresentObserver installed, if any.
std::shared_ptr<PresentObserver> InstalledPresentObserver();

}  // namespace platform::d3d11::gl

#include "d3d11/opengl_backend.h"

#include <algorithm>
#include <cstring>

#include "d3d11/glsl.h"
#include "diagnostics/diagnostics.h"
#include "user32/sdl_video.h"
#include "user32/sdl_window.h"

namespace platform::d3d11 {

namespace gl {

namespace {

// Mesa's software rasterisers decode a compressed texel at every read, which costs a textured
// pixel more than the rest of its shading, so their compressed textures are kept decoded instead.
bool DecodesTexelsAtEveryRead()
{
    // The renderer string can be had only while a context is current; without one glGetString
    // returns null and the answer is false.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

}  // namespace

// Attaches an empty GlName on first use. The unchecked cast relies on native holding nothing but a
// GlName for objects of this backend.
GlName& NameOf(Child& object)
{
    if (!object.native)
        object.native = std::make_unique<GlName>();
    return static_cast<GlName&>(*object.native);
}

// Builds the backend in steps and returns null as soon as one fails. Once the backend object
// exists, an early return runs its destructor, which closes the window and context made so far.
std::shared_ptr<OpenGlBackend> OpenGlBackend::Make()
{
    if (!platform::StartSdlVideo())
        return nullptr;
    // Windows made from now on must be able to show what the context draws.
    platform::SetOpenGlWindows(true);
    auto backend = std::shared_ptr<OpenGlBackend>(new OpenGlBackend);
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The context lives on a hidden window of its own until a swap chain presents.
    backend->m_hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!backend->m_hidden)
        return nullptr;
    backend->m_context = SDL_GL_CreateContext(backend->m_hidden);
    if (!backend->m_context)
        return nullptr;
    // The context is current on the thread that made it, so that thread is recorded as the holder.
    backend->m_holder = std::this_thread::get_id();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Major and minor fold into one number: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1
    // gives 41.
    if (major * 10 + minor < 33)
        return nullptr;
    // A core profile cannot draw without a vertex array object, so one is made and bound at the
    // start.
    glGenVertexArrays(1, &backend->m_vertexArray);
    glBindVertexArray(backend->m_vertexArray);
    // Images are passed tightly packed in both directions, while OpenGL by default takes rows to
    // start at multiples of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Needs the current context, and must be settled before the first texture is made because
    // StoredFormatOf bases its choice on it.
    backend->m_decodeBlocks = DecodesTexelsAtEveryRead();
    return backend;
}

// Each Child holds a reference to its backend, so no object is left when this runs. Deletions
// still queued are dropped unrun, and the context goes before the window it was made on.
OpenGlBackend::~OpenGlBackend()
{
    // The context's objects go with it.
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_hidden)
        SDL_DestroyWindow(m_hidden);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Compares only the context, so if it is already current on some other window, that window stays
// bound. The hidden window is used when the context has to be made current anew.
void OpenGlBackend::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != m_context)
        SDL_GL_MakeCurrent(m_hidden, m_context);
}

// May be called from any thread. The work runs in the order queued, on the thread that next calls
// Drain, so whatever it captures must live until then.
void OpenGlBackend::Later(std::function<void()> work)
{
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(work));
}

// Runs queued work until none is left, and must be called on the holding thread. If an item leads
// back here, for example by creating an object, the nested call returns at once and the outer loop
// carries on.
void OpenGlBackend::Drain()
{
    if (m_draining)
        return;
    m_draining = true;
    MakeCurrent();
    for (;;) {
        // The queue is swapped out under the lock and run without it, so an item may call Later
        // without deadlock. What it adds is picked up by the next round.
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_queueLock);
            work.swap(m_queue);
        }
        if (work.empty())
            break;
        for (auto& item : work)
            item();
    }
    m_draining = false;
}

HRESULT OpenGlBackend::Created(Child& object)
{
    // Objects made on other threads are made in OpenGL when the holding thread first uses them.
    if (!Holding())
        return S_OK;
    // Work queued earlier by other threads goes first, and this also makes the context current for
    // the calls below.
    Drain();
    switch (object.kind) {
    case Kind::Buffer:
        EnsureBuffer(static_cast<Buffer&>(object));
        break;
    case Kind::Texture2D:
        EnsureTexture(static_cast<Texture2D&>(object));
        break;
    case Kind::VertexShader: {
        auto& shader = static_cast<VertexShader&>(object);
        // A shader that does not compile is refused at creation only on this thread. One made on
        // another thread has already returned S_OK, and its failure shows later as a zero program.
        if (!EnsureShader(shader, shader.source, true))
            return E_INVALIDARG;
        break;
    }
    case Kind::PixelShader: {
        auto& shader = static_cast<PixelShader&>(object);
        if (!EnsureShader(shader, shader.source, false))
            return E_INVALIDARG;
        break;
    }
    // The other kinds get nothing here; a sampler, for one, is made by EnsureSampler.
    default:
        break;
    }
    return S_OK;
}

// Called from the Child destructor, when the concrete object is already gone, so only the Child's
// own fields are read.
void OpenGlBackend::Destroyed(Child& object)
{
    const GLuint name = object.native ? static_cast<GlName&>(*object.native).name : 0;
    const Kind kind = object.kind;
    const unsigned id = object.id;
    // Without a name there is nothing to delete in OpenGL. Input layouts never get one but still
    // have cached attribute locations under their id.
    if (!name && kind != Kind::InputLayout)
        return;
    // Captures copies instead of the object, which no longer exists by the time queued work runs.
    // The backend pointer stays valid because the backend owns the queue.
    auto forget = [this, kind, name, id] {
        MakeCurrent();
        switch (kind) {
        case Kind::Buffer:
            glDeleteBuffers(1, &name);
            break;
        case Kind::SamplerState:
            glDeleteSamplers(1, &name);
            break;
        case Kind::Texture2D:
            // Framebuffers are keyed by their colour and depth texture names. OpenGL may hand out
            // a deleted name again, so an entry left behind could match a new, unrelated texture.
            std::erase_if(m_framebuffers, [&](const auto& entry) {
                if (entry.first.first != name && entry.first.second != name)
                    return false;
                glDeleteFramebuffers(1, &entry.second);
                return true;
            });
            glDeleteTextures(1, &name);
            break;
        case Kind::VertexShader:
        case Kind::PixelShader:
            std::erase_if(m_programs, [&](const auto& entry) {
                const bool uses = kind == Kind::VertexShader ? entry.first.first == id : entry.first.second == id;
                if (!uses)
                    return false;
                // Locations are keyed by program name and layout id. They go with the program,
                // since its name can be reused as well.
                std::erase_if(m_locations, [&](const auto& l) { return l.first.first == entry.second; });
                glDeleteProgram(entry.second);
                return true;
            });
            glDeleteShader(name);
            break;
        case Kind::InputLayout:
            std::erase_if(m_locations, [&](const auto& entry) { return entry.first.second == id; });
            break;
        default:
            break;
        }
    };
    // Deleting needs no order with other work, so the holding thread does it at once, even
    // in the middle of a replay.
    if (Holding())
        forget();
    else
        Later(std::move(forget));
}

GLuint OpenGlBackend::EnsureBuffer(Buffer& buffer)
{
    GlName& gl = NameOf(buffer);
    if (gl.name)
        return gl.name;
    glGenBuffers(1, &gl.name);
    // The copy target is used because it is not part of the vertex array's state. Binding as an
    // index buffer would change the bound vertex array.
    glBindBuffer(GL_COPY_WRITE_BUFFER, gl.name);
    // With no initial data this reserves the storage and leaves its contents undefined. Otherwise
    // the initial bytes must cover the whole ByteWidth.
    glBufferData(GL_COPY_WRITE_BUFFER, buffer.desc.ByteWidth, buffer.initial ? buffer.initial->data() : nullptr,
                 buffer.desc.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (buffer.desc.Usage == D3D11_USAGE_IMMUTABLE)
        buffer.initial.reset();
    return gl.name;
}

GLuint OpenGlBackend::EnsureTexture(Texture2D& texture)
{
    GlName& gl = NameOf(texture);
    if (gl.name)
        return gl.name;
    const D3D11_TEXTURE2D_DESC& d = texture.desc;
    const TextureFormat f = StoredFormatOf(d.Format);
    // True only when the description asks for a compressed format but the backend stores it as
    // plain RGBA.
    const bool decode = TextureFormatOf(d.Format).compressed && !f.compressed;
    glGenTextures(1, &gl.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.name);
    for (UINT mip = 0; mip < d.MipLevels; ++mip) {
        // Each level halves the size but never goes below 1: a 256 by 64 texture has 2 by 1 pixels
        // at mip 7, since 64 >> 7 is 0.
        const GLsizei width = static_cast<GLsizei>(std::max(1u, d.Width >> mip));
        const GLsizei height = static_cast<GLsizei>(std::max(1u, d.Height >> mip));
        // A level without initial data is still allocated, with undefined contents, so that the
        // mip chain is complete.
        const void* data = mip < texture.initial.size() ? texture.initial[mip].data() : nullptr;
        Bytes decoded;
        if (decode && data) {
            decoded = DecodedByTheDriver(d.Format, width, height, data);
            // The decoding binds a scratch texture to the same unit and deletes it, which leaves
            // nothing bound. Without this line the upload would miss the texture.
            glBindTexture(GL_TEXTURE_2D, gl.name);
            data = decoded.data();
        }
        // Compressed uploads must state their exact size: an 8 by 8 level in BC1 is 16 bytes a row
        // times 2 block rows, 32 bytes.
        if (f.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), f.internal, width, height, 0,
                                   static_cast<GLsizei>(RowPitch(d.Format, width) * RowCount(d.Format, height)), data);
        else
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), static_cast<GLint>(f.internal), width, height, 0,
                         f.format, f.type, data);
    }
    // Without a sampler bound, Direct3D samples linearly and clamps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // OpenGL otherwise expects levels down to 1 by 1 and treats a shorter chain as incomplete.
    // MipLevels must be at least 1, or the subtraction wraps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(d.MipLevels - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, d.MipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pixels now live in OpenGL and the name keeps this function from uploading again.
    // Clearing alone would keep the vector's capacity.
    texture.initial.clear();
    texture.initial.shrink_to_fit();
    // Set here, in Framebuffer and in ReadBack, after each has changed a texture or framebuffer
    // binding.
    m_dirty = true;
    return gl.name;
}

// Uploads the blocks to a scratch texture and reads it back as RGBA. It needs a current context
// and leaves texture unit 0 with nothing bound.
Bytes DecodedByTheDriver(DXGI_FORMAT format, GLsizei width, GLsizei height, const void* blocks)
{
    // The driver's own decoding, so that the texels are those its sampler would have decoded.
    GLuint scratch = 0;
    glGenTextures(1, &scratch);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scratch);
    const auto size =
        static_cast<GLsizei>(RowPitch(format, static_cast<UINT>(width)) * RowCount(format, static_cast<UINT>(height)));
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, TextureFormatOf(format).internal, width, height, 0, size, blocks);
    // Sized by pixels, not by blocks: a 5 by 5 image gives 100 bytes, although its blocks cover 8
    // by 8.
    Bytes texels(static_cast<std::size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glDeleteTextures(1, &scratch);
    return texels;
}

// Decides how a texture is kept in OpenGL, which can differ from its description. Code that
// uploads pixels has to go by this format.
TextureFormat OpenGlBackend::StoredFormatOf(DXGI_FORMAT format) const
{
    const TextureFormat f = TextureFormatOf(format);
    return f.compressed && m_decodeBlocks ? TextureFormatOf(DXGI_FORMAT_R8G8B8A8_UNORM) : f;
}

GLuint OpenGlBackend::EnsureSampler(SamplerState& sampler)
{
    GlName& gl = NameOf(sampler);
    if (gl.name)
        return gl.name;
    const D3D11_SAMPLER_DESC& d = sampler.desc;
    const unsigned filter = d.Filter;
    // Each filter direction has its own bit. A filter of 0x14 has the magnify and minify bits but
    // not the mip bit, which gives GL_LINEAR_MIPMAP_NEAREST for minifying and GL_LINEAR for
    // magnifying.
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

GLuint OpenGlBackend::EnsureShader(Child& shader, const std::string& source, bool vertexStage)
{
    GlName& gl = NameOf(shader);
    // A failure is remembered as well, so a broken shader is compiled and reported once and gives
    // 0 from then on.
    if (gl.name || gl.failed)
        return gl.name;
    const std::string text = OpenGlSource(source, vertexStage);
    // Points into text, which must stay alive until glShaderSource has copied it. The null length
    // argument there means the string ends at its terminator.
    const char* pointer = text.c_str();
    const GLuint name = glCreateShader(vertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    glShaderSource(name, 1, &pointer, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = "";
        glGetShaderInfoLog(name, sizeof log, nullptr, log);
        Diagnose(std::string("d3d11: ") + (vertexStage ? "vertex" : "pixel") + " shader does not compile:\n" + log);
        glDeleteShader(name);
        gl.failed = true;
        return 0;
    }
    gl.name = name;
    return name;
}

// Returns the linked program for the shaders in m_state, or 0 if they cannot be used together.
// Both shaders must be set, since they are dereferenced without a check.
GLuint OpenGlBackend::Program()
{
    VertexShader& vs = *m_state.vertexShader.Get();
    PixelShader& ps = *m_state.pixelShader.Get();
    const auto key = std::make_pair(vs.id, ps.id);
    if (const auto it = m_programs.find(key); it != m_programs.end())
        return it->second;
    // Compiles shaders that were created on another thread and have no OpenGL object yet.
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
            Diagnose(std::string("d3d11: shaders do not link:\n") + log);
            glDeleteProgram(program);
            program = 0;
        } else {
            // glUniform1i below writes to the program in use, so this one has to be made current
            // first. It stays in use afterwards.
            glUseProgram(program);
            // Direct3D numbers constant slots per stage, but OpenGL has one set of binding points
            // for all stages, so the pixel stage starts at kPixelConstantBase. Blocks the program
            // does not use give GL_INVALID_INDEX and are skipped.
            for (GLuint slot = 0; slot < kConstantSlots; ++slot) {
                const std::string n = std::to_string(slot);
                if (const GLuint block = glGetUniformBlockIndex(program, ("VS_CB" + n).c_str());
                    block != GL_INVALID_INDEX)
                    glUniformBlockBinding(program, block, slot);
                if (const GLuint block = glGetUniformBlockIndex(program, ("PS_CB" + n).c_str());
                    block != GL_INVALID_INDEX)
                    glUniformBlockBinding(program, block, kPixelConstantBase + slot);
            }
            // Sampler uniforms keep their value in the program, so pointing each texture at the
            // unit of its slot once is enough.
            for (GLint slot = 0; slot < static_cast<GLint>(kSlots); ++slot)
                if (const GLint at = glGetUniformLocation(program, ("PS_TEX" + std::to_string(slot)).c_str()); at >= 0)
                    glUniform1i(at, slot);
        }
    }
    // A zero is stored too, so a pair that fails is not linked and reported again on each use.
    m_programs[key] = program;
    return program;
}

// Either texture may be null, which is keyed as name 0. The textures are made first because their
// names form the key.
GLuint OpenGlBackend::Framebuffer(Texture2D* color, Texture2D* depth)
{
    const GLuint colorName = color ? EnsureTexture(*color) : 0;
    const GLuint depthName = depth ? EnsureTexture(*depth) : 0;
    // A missing key is inserted as 0, and glGenFramebuffers then fills the cache entry through
    // this reference.
    GLuint& framebuffer = m_framebuffers[{colorName, depthName}];
    if (framebuffer)
        return framebuffer;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (colorName) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
    } else {
        // With depth alone there is no colour attachment to draw to or read from, and OpenGL 3.3
        // counts the framebuffer as incomplete unless both are turned off. The setting is stored
        // in the framebuffer.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (depthName)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthName, 0);
    // An incomplete framebuffer is reported but still cached and returned, so the message comes
    // once per pair.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Diagnose("d3d11: render targets of different sizes cannot be bound together");
    m_dirty = true;
    return framebuffer;
}

HRESULT OpenGlBackend::ReadBack(Texture2D& texture, Bytes& pixels)
{
    // Reading needs the context, so other threads are turned away instead of being queued.
    if (!Holding())
        return DXGI_ERROR_INVALID_CALL;
    if (texture.desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM)
        return E_INVALIDARG;
    // Work queued by other threads is run first, so the pixels read include its effects.
    Drain();
    const auto width = static_cast<GLsizei>(texture.desc.Width), height = static_cast<GLsizei>(texture.desc.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(&texture, nullptr));
    pixels = ReadRows(width, height);
    m_dirty = true;
    return S_OK;
}

// Reads from whatever is bound as the read framebuffer, so the caller must bind it first. The
// result is RGBA, four bytes a pixel, with the order of the rows reversed.
Bytes OpenGlBackend::ReadRows(GLsizei width, GLsizei height)
{
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    Bytes bottomUp(row * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    Bytes rows(bottomUp.size());
    // glReadPixels delivers the bottom row first. With a height of 3, output row 0 is copied from
    // row 2, row 1 from row 1 and row 2 from row 0.
    for (GLsizei y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + row * (height - 1 - y), row, rows.data() + row * y);
    return rows;
}

}  // namespace gl

// The result is null if video, the window or a 3.3 context cannot be had.
std::shared_ptr<Backend> MakeOpenGlBackend()
{
    return gl::OpenGlBackend::Make();
}

HRESULT ReadBack(ID3D11Texture2D* texture, std::vector<std::uint8_t>& pixels)
{
    Texture2D* object = As<Texture2D>(texture);
    if (!object)
        return E_INVALIDARG;
    // The texture may belong to a different kind of backend, which has no OpenGL pixels to read;
    // that gives E_NOTIMPL.
    auto* backend = dynamic_cast<gl::OpenGlBackend*>(object->backend.get());
    return backend ? backend->ReadBack(*object, pixels) : E_NOTIMPL;
}

}  // namespace platform::d3d11

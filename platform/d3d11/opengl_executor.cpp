/*
 * Carries out Direct3D 11 commands on OpenGL. Commands reach Execute on the thread that holds the
 * context, either directly or through the queue. There Apply folds state changes into m_state,
 * while draws, clears, uploads and command lists do their OpenGL work at once. Draw leaves the
 * bindings alone until m_dirty or a new start instance makes Bind translate the whole of m_state,
 * so code outside Bind that disturbs what it set must raise m_dirty. Buffer writes go through a
 * binding point that Bind does not use, and so need not raise it.
 */
#include "d3d11/opengl_backend.h"

#include <string>

#include "diagnostics/diagnostics.h"

namespace platform::d3d11::gl {

namespace {

// An instance divisor no draw reaches, so every vertex and instance reads element 0.
constexpr GLuint kConstantDivisor = 1u << 30;

// Whether a draw has anything to draw into. The draws after a ClearState have not, as those of
// a frame whose window had its buffers resized midway (a switch to or from full screen): they
// draw nothing, as Direct3D's do, and are not worth a word.
bool HasOutput(const PipelineState& s)
{
    // The viewport counts as well, so a draw that has one but no target gets past this test and is
    // reported by MissingForDraw.
    return s.target || s.depth || s.hasViewport;
}

// What a draw with an output lacks to be carried out; null when it has all it needs.
const char* MissingForDraw(const PipelineState& s)
{
    // The first thing lacking is the reason given. Bind dereferences the layout and index buffer
    // without checks of its own, so these tests have to come before it.
    if (!s.vertexShader || !s.pixelShader)
        return "no vertex or pixel shader";
    if (!s.layout)
        return "no input layout";
    if (!s.indexBuffer)
        return "no index buffer";
    // Draw relies on this: it passes GL_UNSIGNED_SHORT and counts two bytes an index.
    if (s.indexFormat != DXGI_FORMAT_R16_UINT)
        return "indices are not 16-bit";
    if (!s.hasViewport)
        return "no viewport";
    // Bind takes the target's height from the colour texture or else the depth texture, so one of
    // them must exist.
    if (!s.target && !s.depth)
        return "no render target";
    // With only these two let through, Draw can treat whatever is not a triangle list as lines.
    if (s.topology != D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST && s.topology != D3D11_PRIMITIVE_TOPOLOGY_LINELIST)
        return "a topology other than triangle or line lists";
    return nullptr;
}

}  // namespace

void OpenGlBackend::Immediate(const Command& command)
{
    if (!Holding()) {
        // The closure holds its own copy of the command, as the caller's may be gone when the
        // queue runs.
        Later([this, command] { Execute(command); });
        return;
    }
    // Commands already queued run before this one, which keeps them in the order they arrived.
    Drain();
    Execute(command);
}

void OpenGlBackend::Flush()
{
    // OpenGL calls need the context, so elsewhere this does nothing and queued commands wait for
    // the holder's next drain.
    if (!Holding())
        return;
    Drain();
    glFlush();
}

void OpenGlBackend::Execute(const Command& command)
{
    // Apply returning true means the command only changed m_state. No OpenGL call is made now, so
    // several changes in a row cost one Bind at the next draw.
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
                // The copy-write binding point leaves the vertex, index and uniform bindings of
                // the last Bind in place.
                glBindBuffer(GL_COPY_WRITE_BUFFER, EnsureBuffer(*c.buffer.Get()));
                glBufferSubData(GL_COPY_WRITE_BUFFER, c.offset, static_cast<GLsizeiptr>(c.bytes.size()),
                                c.bytes.data());
                // The buffer no longer equals the block last uploaded whole, so forget that block;
                // otherwise Upload could skip a write that is needed.
                gl.uploaded = nullptr;
            } else if constexpr (std::is_same_v<C, command::UpdateTexture>) {
                Update(c);
            } else if constexpr (std::is_same_v<C, command::Execute>) {
                // A command list starts from the cleared state and leaves it cleared, unless
                // the caller asked for its own state back.
                PipelineState saved = std::exchange(m_state, PipelineState{});
                // OpenGL still holds the caller's bindings, which the emptied m_state no longer
                // describes. The same holds in reverse after the replay, hence the second mark
                // below.
                m_dirty = true;
                // Replayed commands take the same path as direct ones, so a list executed within a
                // list saves and restores state in its turn.
                for (const Command& replayed : c.list->commands)
                    Execute(replayed);
                m_state = c.restore ? std::move(saved) : PipelineState{};
                m_dirty = true;
            }
        },
        command);
}

void OpenGlBackend::Upload(const command::WriteBuffer& write)
{
    Buffer& buffer = *write.buffer.Get();
    GlName& gl = NameOf(buffer);
    // Fetched before the early return, so the buffer exists in OpenGL even when nothing is
    // uploaded.
    const GLuint name = EnsureBuffer(buffer);
    // A deferred list's block already holds every later write made without overwrite, so the
    // upload at its discard is the only one it needs.
    if (!write.discarded && gl.uploaded == write.block.get())
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // Replaces the whole storage, so draws already issued keep reading the old contents and the
    // driver need not wait for them.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(write.block->size()), write.block->data(),
                 GL_STREAM_DRAW);
    // Upload only compares this address and does not read through it.
    gl.uploaded = write.block.get();
}

void OpenGlBackend::Update(const command::UpdateTexture& update)
{
    Texture2D& texture = *update.texture.Get();
    // The format the texture is kept in, which can differ from the declared one: a compressed
    // texture may be stored as plain RGBA. Blocks are decoded only in that case, and otherwise the
    // bytes go up as they came.
    const TextureFormat f = StoredFormatOf(texture.desc.Format);
    const D3D11_BOX& b = update.box;
    const auto x = static_cast<GLint>(b.left), y = static_cast<GLint>(b.top);
    // The box's right and bottom are exclusive: left 4 and right 12 give x 4 and width 8.
    const auto width = static_cast<GLsizei>(b.right - b.left), height = static_cast<GLsizei>(b.bottom - b.top);
    const GLuint name = EnsureTexture(texture);
    const Bytes decoded = TextureFormatOf(texture.desc.Format).compressed && !f.compressed
                              ? DecodedByTheDriver(texture.desc.Format, width, height, update.bytes.data())
                              : Bytes();
    // Unit 0 serves as the working slot, which replaces the texture the last Bind put there;
    // m_dirty is raised at the end for that reason.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    if (f.compressed)
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(update.mip), x, y, width, height, f.internal,
                                  static_cast<GLsizei>(update.bytes.size()), update.bytes.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(update.mip), x, y, width, height, f.format, f.type,
                        decoded.empty() ? update.bytes.data() : decoded.data());
    m_dirty = true;
}

// Callers pass exactly one of the two textures and null for the other. With a 1280 by 720 target
// and depth buffer both bound, clearing either goes through their shared framebuffer; with a 1024
// by 1024 depth texture the one to clear gets a framebuffer of its own. The shared one is harmless
// to the partner, since the clear calls name the buffer they act on.
GLuint OpenGlBackend::ClearFramebuffer(Texture2D* color, Texture2D* depth)
{
    // A software rasteriser starts a new pass over the target at every change of framebuffer,
    // so a view bound for the draws is cleared through their framebuffer: the clears and the
    // draws after them then make one pass. A partner of another size would narrow the clear.
    Texture2D* boundColor = m_state.target ? m_state.target->texture.Get() : nullptr;
    Texture2D* boundDepth = m_state.depth ? m_state.depth->texture.Get() : nullptr;
    const bool bound = color ? color == boundColor : depth == boundDepth;
    if (bound && boundColor && boundDepth && boundColor->desc.Width == boundDepth->desc.Width &&
        boundColor->desc.Height == boundDepth->desc.Height)
        return Framebuffer(boundColor, boundDepth);
    return Framebuffer(color, depth);
}

void OpenGlBackend::Clear(const command::ClearRenderTarget& clear)
{
    if (!clear.target)
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ClearFramebuffer(clear.target->texture.Get(), nullptr));
    // OpenGL clears obey the colour mask, and the last draw may have left channels shut.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, clear.color.data());
    m_dirty = true;
}

void OpenGlBackend::Clear(const command::ClearDepthStencil& clear)
{
    if (!clear.depth)
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ClearFramebuffer(nullptr, clear.depth->texture.Get()));
    // Depth and stencil clears obey their write masks too, so both are opened first. The next Bind
    // sets the depth mask again when it enables the depth test.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    const bool depth = clear.flags & D3D11_CLEAR_DEPTH, stencil = clear.flags & D3D11_CLEAR_STENCIL;
    const GLint stencilValue = clear.stencil;
    // One call clears both parts of a packed depth-stencil buffer together. With neither flag set
    // nothing is cleared.
    if (depth && stencil)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, clear.value, stencilValue);
    else if (depth)
        glClearBufferfv(GL_DEPTH, 0, &clear.value);
    else if (stencil)
        glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    m_dirty = true;
}

void OpenGlBackend::Draw(const command::Draw& draw)
{
    // These draws would produce nothing, so they end without a diagnostic.
    if (draw.indexCount == 0 || draw.instanceCount == 0 || !HasOutput(m_state))
        return;
    if (const char* missing = MissingForDraw(m_state)) {
        SkipDraw(missing);
        return;
    }
    const PipelineState& s = m_state;
    const GLenum mode = s.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST ? GL_TRIANGLES : GL_LINES;
    // The start instance is part of the attribute offsets, so a change of it needs a new Bind even
    // when no state changed.
    if (m_dirty || draw.startInstance != m_startInstance) {
        if (!Bind(draw.startInstance)) {
            SkipDraw("its shaders do not compile or link");
            return;
        }
        // Cleared only once Bind has succeeded, so a failed one does not pass for bound state.
        m_dirty = false;
        m_startInstance = draw.startInstance;
    }
    // A byte offset into the bound index buffer, not an address: an index offset of 64 and start
    // index 30 give 64 + 30 * 2 = 124. Widening before the multiplication keeps large start
    // indices from wrapping on 64-bit builds.
    const std::uintptr_t first = s.indexOffset + std::uintptr_t{draw.startIndex} * 2;
    glDrawElementsInstancedBaseVertex(mode, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(first), static_cast<GLsizei>(draw.instanceCount),
                                      draw.baseVertex);
}

void OpenGlBackend::SkipDraw(const std::string& reason)
{
    // A draw skipped once is mostly skipped every frame after; a line each time would bury the rest.
    if (m_skipReasonsSaid.insert(reason).second)
        Diagnose("d3d11: draw skipped: " + reason);
}

// Translates all of m_state into OpenGL calls. It first makes sure the objects exist, then sets
// the bindings by looking their names up. It returns false only when there is no usable program,
// before the pipeline settings below are touched.
bool OpenGlBackend::Bind(UINT startInstance)
{
    const PipelineState& s = m_state;
    // Make every object first: making one disturbs bindings.
    for (const auto& view : s.views)
        if (view)
            EnsureTexture(*view->texture.Get());
    for (const auto& sampler : s.samplers)
        if (sampler)
            EnsureSampler(*sampler.Get());
    for (const auto& buffers : {std::cref(s.vertexConstants), std::cref(s.pixelConstants)})
        for (const auto& buffer : buffers.get())
            if (buffer)
                EnsureBuffer(*buffer.Get());
    for (const auto& buffer : s.vertexBuffers)
        if (buffer)
            EnsureBuffer(*buffer.Get());
    const GLuint indexName = EnsureBuffer(*s.indexBuffer.Get());
    const GLuint program = Program();
    if (!program)
        return false;
    Texture2D* color = s.target ? s.target->texture.Get() : nullptr;
    Texture2D* depth = s.depth ? s.depth->texture.Get() : nullptr;
    const GLuint framebuffer = Framebuffer(color, depth);

    glUseProgram(program);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Direct3D's viewport counts rows from the top of the target, OpenGL's from the bottom.
    const float targetHeight = static_cast<float>((color ? color : depth)->desc.Height);
    const D3D11_VIEWPORT& v = s.viewport;
    // In a target 720 high, a viewport with top 20 and height 400 starts at 720 - 20 - 400 = 300
    // rows from the bottom.
    glViewport(static_cast<GLint>(v.TopLeftX), static_cast<GLint>(targetHeight - v.TopLeftY - v.Height),
               static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinDepth, v.MaxDepth);

    // A null state object stands for Direct3D's default state, here and for depth and blending
    // below.
    const D3D11_RASTERIZER_DESC& r = s.rasterizer ? s.rasterizer->desc : kDefaultRasterizer;
    if (r.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Direct3D takes clockwise triangles as front-facing unless told otherwise, the opposite of
    // OpenGL's default, so this is set explicitly.
    glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
    // The sense is reversed: in OpenGL, turning depth clamping on is what turns clipping at the
    // near and far planes off.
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
        // With the test disabled OpenGL writes no depth either, so the depth mask needs no change
        // here.
        glDisable(GL_DEPTH_TEST);
    }

    const D3D11_RENDER_TARGET_BLEND_DESC& blend = s.blend ? s.blend->desc.RenderTarget[0] : kDefaultBlend;
    if (blend.BlendEnable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(BlendFactor(blend.SrcBlend), BlendFactor(blend.DestBlend), BlendFactor(blend.SrcBlendAlpha),
                            BlendFactor(blend.DestBlendAlpha));
        glBlendEquationSeparate(BlendOp(blend.BlendOp), BlendOp(blend.BlendOpAlpha));
        glBlendColor(s.blendFactor[0], s.blendFactor[1], s.blendFactor[2], s.blendFactor[3]);
    } else {
        glDisable(GL_BLEND);
    }
    const UINT8 mask = blend.RenderTargetWriteMask;
    // One bit a channel, from red in the lowest to alpha: a mask of 7 writes colour and keeps the
    // target's alpha. It applies whether or not blending is on.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);

    // Empty slots are bound to 0, so a texture or sampler from an earlier draw does not linger in
    // them.
    for (GLuint slot = 0; slot < kSlots; ++slot) {
        glActiveTexture(GL_TEXTURE0 + slot);
        glBindTexture(GL_TEXTURE_2D, s.views[slot] ? NameOf(*s.views[slot]->texture.Get()).name : 0);
        glBindSampler(slot, s.samplers[slot] ? NameOf(*s.samplers[slot].Get()).name : 0);
    }
    for (GLuint slot = 0; slot < kConstantSlots; ++slot) {
        glBindBufferBase(GL_UNIFORM_BUFFER, slot,
                         s.vertexConstants[slot] ? NameOf(*s.vertexConstants[slot].Get()).name : 0);
        // Pixel-stage slots follow the vertex-stage ones: pixel slot 2 lands on binding point
        // kConstantSlots + 2.
        glBindBufferBase(GL_UNIFORM_BUFFER, kPixelConstantBase + slot,
                         s.pixelConstants[slot] ? NameOf(*s.pixelConstants[slot].Get()).name : 0);
    }
    BindAttributes(program, startInstance);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
    return true;
}

void OpenGlBackend::BindAttributes(GLuint program, UINT startInstance)
{
    const PipelineState& s = m_state;
    const InputLayout& layout = *s.layout.Get();
    std::vector<GLint>& locations = m_locations[{program, layout.id}];
    // Filled on the first use of a program with a layout, in the order of the layout's elements,
    // so the index i below fits both lists. Elements the shader does not read stay in the list as
    // -1 to keep that match.
    if (locations.empty())
        for (const InputElement& e : layout.elements)
            locations.push_back(glGetAttribLocation(program, e.name.c_str()));
    // Arrays left enabled from an earlier layout would still be fetched by the next draw.
    for (const GLuint location : m_enabledAttributes)
        glDisableVertexAttribArray(location);
    m_enabledAttributes.clear();
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const InputElement& e = layout.elements[i];
        const GLint location = locations[i];
        const ComPtr<Buffer>& buffer = s.vertexBuffers[e.slot];
        if (location < 0 || !buffer)
            continue;
        const UINT stride = s.strides[e.slot];
        std::uintptr_t offset = s.offsets[e.slot] + e.offset;
        // A stride of 0 gives every vertex the same element: read element 0 throughout.
        GLuint divisor = stride == 0 ? kConstantDivisor : 0;
        if (e.perInstance) {
            // A step rate of 0 means one element for all instances in Direct3D, but a divisor of 0
            // would make OpenGL advance per vertex.
            divisor = e.stepRate == 0 ? kConstantDivisor : e.stepRate;
            // OpenGL 3.3 draws have no first instance; the attribute starts there instead.
            if (e.stepRate != 0)
                offset += std::uintptr_t{stride} * (startInstance / e.stepRate);
        }
        const AttributeFormat f = AttributeFormatOf(e.format);
        const auto at = static_cast<GLuint>(location);
        // The pointer calls below record whichever buffer is bound here, so the binding has to
        // come first.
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

}  // namespace platform::d3d11::gl

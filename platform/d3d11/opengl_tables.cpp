/*
 * Translates Direct3D 11 formats, default states and enumerations into the values OpenGL calls
 * take. The functions are plain lookups that keep no state, and a value they do not list gets a
 * fallback instead of an error, so support for a new format or mode has to be added here
 * explicitly.
 */
#include "d3d11/opengl_tables.h"

namespace platform::d3d11::gl {

namespace {

// The S3TC formats are an extension of every desktop driver, not part of the core headers.
constexpr GLenum kCompressedDxt1 = 0x83F1;
constexpr GLenum kCompressedDxt3 = 0x83F2;
constexpr GLenum kCompressedDxt5 = 0x83F3;

}  // namespace

const D3D11_RASTERIZER_DESC kDefaultRasterizer = {
    D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
// The members not listed are zero, which leaves the stencil test off.
const D3D11_DEPTH_STENCIL_DESC kDefaultDepth = {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS};
const D3D11_RENDER_TARGET_BLEND_DESC kDefaultBlend = {
    FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
    D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};

TextureFormat TextureFormatOf(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_BC1_UNORM:
        // Format and type stay 0 because compressed uploads pass only the internal format.
        return {kCompressedDxt1, 0, 0, true};
    case DXGI_FORMAT_BC2_UNORM:
        return {kCompressedDxt3, 0, 0, true};
    case DXGI_FORMAT_BC3_UNORM:
        return {kCompressedDxt5, 0, 0, true};
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
        // Depth and stencil share one 32-bit value per texel, 24 bits and 8.
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false};
    default:
        // Formats not listed are kept as four 8-bit channels, so their uploads must supply four
        // bytes a texel.
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    }
}

AttributeFormat AttributeFormatOf(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return {4, GL_FLOAT, false, false};
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return {3, GL_FLOAT, false, false};
    case DXGI_FORMAT_R32G32_FLOAT:
        return {2, GL_FLOAT, false, false};
    case DXGI_FORMAT_R32_FLOAT:
        return {1, GL_FLOAT, false, false};
    case DXGI_FORMAT_R8G8B8A8_UINT:
        // The bytes stay integers, so 255 reaches the shader as 255.
        return {4, GL_UNSIGNED_BYTE, false, true};
    default:
        // The fallback normalizes its four bytes, so 255 reaches the shader as 1.0.
        return {4, GL_UNSIGNED_BYTE, true, false};
    }
}

GLenum Comparison(D3D11_COMPARISON_FUNC func)
{
    // Both orders run never, less, equal, less-equal, greater, not-equal, greater-equal, always.
    return GL_NEVER + (static_cast<GLenum>(func) - D3D11_COMPARISON_NEVER);
}

GLenum BlendFactor(D3D11_BLEND blend)
{
    switch (blend) {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum BlendOp(D3D11_BLEND_OP op)
{
    switch (op) {
    case D3D11_BLEND_OP_ADD:
        return GL_FUNC_ADD;
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        // Destination minus source, where plain subtract is source minus destination: terms of
        // 0.25 and 0.75 give 0.5 here.
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLint AddressMode(D3D11_TEXTURE_ADDRESS_MODE mode)
{
    // The cast lets plain numbers serve as case labels beside the enumerator. Values other than
    // the three listed repeat the texture.
    switch (static_cast<unsigned>(mode)) {
    case 2:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case 4:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

}  // namespace platform::d3d11::gl

#pragma once
// How Direct3D's formats and state values read in OpenGL 3.3 core.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "d3d11/d3d11.h"

namespace platform::d3d11::gl {

struct TextureFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
    bool compressed;
};

TextureFormat TextureFormatOf(DXGI_FORMAT format);

struct AttributeFormat {
    GLint components;
    GLenum type;
    bool normalized;
    bool integer;
};

AttributeFormat AttributeFormatOf(DXGI_FORMAT format);

GLenum Comparison(D3D11_COMPARISON_FUNC func);
GLenum BlendFactor(D3D11_BLEND blend);
GLenum BlendOp(D3D11_BLEND_OP op);
GLint AddressMode(D3D11_TEXTURE_ADDRESS_MODE mode);

// The state a draw has where none is bound.
extern const D3D11_RASTERIZER_DESC kDefaultRasterizer;
extern const D3D11_DEPTH_STENCIL_DESC kDefaultDepth;
extern const D3D11_RENDER_TARGET_BLEND_DESC kDefaultBlend;

}  // namespace platform::d3d11::gl

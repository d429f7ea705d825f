#pragma once
// The ".texture" writer: a 12-byte header and one mip level of pixels in R8G8B8A8, BC1, BC2 or
// BC3 (block compression by libsquish), laid out as the engine's texture reader expects.
//
// Header: bytes 0-3 "OTEX", byte 4 version 1, byte 5 the format index, bytes 6 and 7 log2 of
// the width and the height, byte 8 the mip count (1), byte 9 the transparency flags (bit 0:
// not opaque; bit 1: drawn with blending), bytes 10-11 zero.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

enum class TextureFormat : std::uint8_t { Rgba8 = 0, Bc1 = 1, Bc2 = 2, Bc3 = 3 };

// Bytes of the pixel data of one level of that format and size.
std::size_t TexturePixelBytes(TextureFormat format, unsigned width, unsigned height);

// How a texture with alpha below 255 is to be drawn. Triangle meshes draw only a blended one
// with blending; a cut-out is drawn without it (its transparent texels show unless the material
// that uses it cuts them out), so it is made only on request.
enum class AlphaUse : std::uint8_t { Blend, CutOut };

// Byte 9 for RGBA pixels: 0 when every alpha is 255; otherwise bits 0 and 1 (blended), or bit 0
// alone for a cut-out.
std::uint8_t TransparencyFlags(const std::uint8_t* rgba, unsigned width, unsigned height,
                               AlphaUse use = AlphaUse::Blend);

// A whole ".texture" file from RGBA pixels (width x height x 4 bytes, rows from the top).
// Width and height must be powers of two from 1 to 2048 (from 4 for the compressed formats);
// anything else throws std::invalid_argument.
std::vector<std::uint8_t> WriteTexture(const std::uint8_t* rgba, unsigned width, unsigned height, TextureFormat format,
                                       AlphaUse use = AlphaUse::Blend);

// "rgba8", "bc1", "bc2" or "bc3"; anything else throws std::invalid_argument.
TextureFormat ParseTextureFormat(const std::string& name);

}  // namespace tools

// The .texture reader: a header it accepts must describe pixels that lie within the file, so
// reading every byte of the level it names stays inside the input.

#include <cstddef>
#include <cstdint>

#include "Gx/Texture/TextureFile.h"
#include "Win/Os/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const Ostrel::TextureFileHeader header = Ostrel::ReadTextureFileHeader(data, size, "fuzz.texture");
        const std::size_t bytes = std::size_t(header.pitch) * header.format->PitchRows(header.height);
        volatile std::uint8_t sum = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            sum = sum + header.pixels[i];
        if (header.width == 0 || header.height == 0 || header.width > 2048 || header.height > 2048)
            __builtin_trap();
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}

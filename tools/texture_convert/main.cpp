// texture_convert: makes a ".texture" file from a PNG image.
//
//   texture_convert [--format rgba8|bc1|bc2|bc3] input.png output.texture
//
// The image's sides must be powers of two (at least 4 for the compressed formats, at most
// 2048). The default format is rgba8.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

int main(int argc, char** argv)
{
    tools::TextureFormat format = tools::TextureFormat::Rgba8;
    int first = 1;
    try {
        if (argc == 5 && std::string(argv[1]) == "--format") {
            format = tools::ParseTextureFormat(argv[2]);
            first = 3;
        }
        if (argc - first != 2) {
            std::fprintf(stderr, "usage: texture_convert [--format rgba8|bc1|bc2|bc3] input.png output.texture\n");
            return 2;
        }
        const tools::RgbaImage image = tools::ReadPng(argv[first]);
        const auto file = tools::WriteTexture(image.pixels.data(), image.width, image.height, format);
        std::ofstream out(argv[first + 1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "texture_convert: cannot write \"%s\"\n", argv[first + 1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "texture_convert: %s\n", error.what());
        return 1;
    }
    return 0;
}

// Writes the demo data set into a folder: "demo.texture", a 256 x 256 BC1 picture of coloured
// tiles over a gradient, with a thin frame so that its edges show; "demo.pfb", a particle bank
// with an effect of every emitter kind, and its textures.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DemoParticles.h"
#include "texture/TextureWriter.h"

namespace {

constexpr unsigned kSide = 256;

std::vector<std::uint8_t> DemoPicture()
{
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (unsigned y = 0; y < kSide; ++y) {
        for (unsigned x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgba[(y * kSide + x) * 4];
            const bool frame = x < 4 || y < 4 || x >= kSide - 4 || y >= kSide - 4;
            const bool tile = ((x / 32) + (y / 32)) % 2 == 0;
            pixel[0] = frame ? 255 : tile ? 230 : static_cast<std::uint8_t>(x / 2);
            pixel[1] = frame ? 255 : tile ? 120 : static_cast<std::uint8_t>(y / 2);
            pixel[2] = frame ? 255 : tile ? 30 : 200;
            pixel[3] = 255;
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_data <folder>\n");
        return 2;
    }
    const std::vector<std::uint8_t> picture = DemoPicture();
    const std::vector<std::uint8_t> file = tools::WriteTexture(picture.data(), kSide, kSide, tools::TextureFormat::Bc1);
    const std::string path = std::string(argv[1]) + "/demo.texture";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "demo_data: cannot write %s\n", path.c_str());
        return 1;
    }
    if (!WriteDemoParticles(argv[1])) {
        std::fprintf(stderr, "demo_data: cannot write the particle demo into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// texture_convert: makes a ".texture" file from a PNG image.
//
//   texture_convert [--format rgba8|bc1|bc2|bc3] [--cut-out] input.png output.texture
//
// The image's sides must be powers of two (at least 4 for the compressed formats, at most
// 2048). The default format is rgba8.

#include <stdexcept>
#include <string>
#include <vector>

#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: texture_convert [--format rgba8|bc1|bc2|bc3] [--cut-out] input.png output.texture\n"
    "  --format   the pixel format (rgba8 unless given)\n"
    "  --cut-out  mark an image with transparent pixels as a cut-out, drawn without blending\n"
    "             (otherwise such an image is drawn blended)\n";

tools::TextureFormat ParseFormat(const std::string& name)
{
    try {
        return tools::ParseTextureFormat(name);
    } catch (const std::invalid_argument& error) {
        throw tools::xUsage(error.what());
    }
}

int Convert(const std::vector<std::string>& args)
{
    tools::TextureFormat format = tools::TextureFormat::Rgba8;
    tools::AlphaUse alpha = tools::AlphaUse::Blend;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format")
            format = ParseFormat(tools::OptionValue(args, i));
        else if (args[i] == "--cut-out")
            alpha = tools::AlphaUse::CutOut;
        else if (args[i].size() > 1 && args[i][0] == '-')
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        else
            paths.push_back(args[i]);
    }
    if (paths.size() != 2)
        throw tools::xUsage("give one input and one output file");
    const tools::RgbaImage image = tools::ReadPng(paths[0]);
    tools::ReplaceFile(paths[1], tools::WriteTexture(image.pixels.data(), image.width, image.height, format, alpha));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("texture_convert", kUsage, argc, argv, Convert);
}

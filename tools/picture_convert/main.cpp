// picture_convert: makes ".image" and ".anim" files from PNG pictures.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "picture/PictureWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: picture_convert image [options] [--origin X Y] in.png out.image\n"
    "       picture_convert anim [options] out.anim --sequence NAME [--origin X Y] frame.png...\n"
    "                            [--sequence NAME ...]\n"
    "  options: --format rgba8|bc1|bc2|bc3 (rgba8), --piece-size N (a power of two, 256)\n"
    "  An origin is a pixel counted from the picture's top left, x right and y down, each -65535 to\n"
    "  65535 (0 0); in an anim it holds for the frames after it. Frames naming the same PNG share its\n"
    "  picture.\n";

// Pictures are at most 65535 pixels a side: an origin as far from one as it is wide is enough for
// any, and its y counted up from the bottom (the height less y) still fits an int.
constexpr int kFarthestOrigin = 65535;

// Reads the options common to both kinds; true when args[at] was one.
bool CommonOption(const std::vector<std::string>& args, std::size_t& at, tools::PictureOptions& options)
{
    // The index is passed on by reference so that it ends on the option's value, and the caller's
    // loop then steps to the argument after it.
    if (args[at] == "--format") {
        try {
            options.format = tools::ParseTextureFormat(tools::OptionValue(args, at));
        } catch (const std::invalid_argument& error) {
            // An unknown format is made a usage error here; left alone, it would reach Convert and
            // come out as a runtime_error.
            throw tools::xUsage(error.what());
        }
    } else if (args[at] == "--piece-size") {
        // Whether the number is a power of two in range is not tested here; the writer's
        // CheckOptions does that when the file is made.
        options.pieceSide = tools::ParseCount("--piece-size", tools::OptionValue(args, at));
    } else {
        return false;
    }
    return true;
}

tools::Origin ParseOrigin(const std::vector<std::string>& args, std::size_t& at)
{
    // Two separate statements fix the order: the first call takes X and moves the index, the
    // second takes Y. Because the values are taken here, a negative number never reaches the
    // callers' test for unknown options.
    const int x = tools::ParseWholeNumber("--origin", tools::OptionValue(args, at), -kFarthestOrigin, kFarthestOrigin);
    const int y = tools::ParseWholeNumber("--origin", tools::OptionValue(args, at), -kFarthestOrigin, kFarthestOrigin);
    return {x, y};
}

int MakeImage(const std::vector<std::string>& args)
{
    tools::PictureOptions options;
    tools::Origin origin;
    std::vector<std::string> paths;
    // Starts at 1 because args[0] is the word "image". Options and paths may be mixed freely, and
    // a repeated option replaces the earlier one.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (CommonOption(args, i, options))
            continue;
        if (args[i] == "--origin")
            origin = ParseOrigin(args, i);
        else if (args[i].size() > 1 && args[i][0] == '-')
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        else
            paths.push_back(args[i]);
    }
    if (paths.size() != 2)
        throw tools::xUsage("give one PNG and the image to write");
    // The PNG is read and the whole image built before ReplaceFile is entered, so a failure in
    // either leaves the output untouched.
    tools::ReplaceFile(paths[1], tools::WriteImage(tools::ReadPng(paths[0]), origin, options));
    return 0;
}

// Reads the arguments as a running state: the first plain one is the output, and each later one is
// a frame that joins the latest sequence with the latest origin. A new --sequence doesn't reset
// the origin.
int MakeAnim(const std::vector<std::string>& args)
{
    tools::PictureOptions options;
    std::string output;
    tools::Origin origin;
    std::vector<tools::RgbaImage> pictures;
    std::map<std::string, unsigned> pictureOf;
    std::vector<tools::AnimSequenceSource> sequences;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (CommonOption(args, i, options))
            continue;
        if (args[i] == "--sequence") {
            sequences.push_back({tools::OptionValue(args, i), {}});
        } else if (args[i] == "--origin") {
            origin = ParseOrigin(args, i);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        } else if (output.empty()) {
            output = args[i];
        } else {
            if (sequences.empty())
                throw tools::xUsage("name a --sequence before its frames");
            // The number offered is the place the picture will take in the list if the path is
            // new; otherwise the earlier number comes back and the PNG isn't read again. The
            // frames a.png, b.png, a.png get 0, 1, 0. Paths are compared as text, so a.png and
            // ./a.png count as two pictures.
            const auto [at, added] = pictureOf.emplace(args[i], unsigned(pictures.size()));
            if (added)
                pictures.push_back(tools::ReadPng(args[i]));
            sequences.back().frames.push_back({at->second, origin});
        }
    }
    // A sequence without frames is accepted; only the lack of any sequence is refused.
    if (output.empty() || sequences.empty())
        throw tools::xUsage("give the anim to write and at least one --sequence");
    tools::ReplaceFile(output, tools::WriteAnim(pictures, sequences, options));
    return 0;
}

int Convert(const std::vector<std::string>& args)
{
    if (args.empty())
        throw tools::xUsage("say image or anim");
    // The writer reports bad pictures and piece sides as invalid_argument, which is passed on as a
    // runtime_error with the same text.
    try {
        if (args[0] == "image")
            return MakeImage(args);
        if (args[0] == "anim")
            return MakeAnim(args);
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error(error.what());
    }
    throw tools::xUsage("say image or anim, not \"" + args[0] + "\"");
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("picture_convert", kUsage, argc, argv, Convert);
}

/*
 * Decodes a PNG already held in memory into RGBA rows through libpng's simplified interface: a
 * first call reads the size, and a second writes the pixels into a buffer made to fit.
 */
#include "texture/PngReader.h"

#include <png.h>

#include <stdexcept>

#include "files/Files.h"

namespace tools {

RgbaImage ReadPng(const std::string& path)
{
    const std::vector<std::uint8_t> file = ReadFile(path);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error("cannot read \"" + path + "\": " + image.message);
    // Set between the two calls, since both PNG_IMAGE_SIZE and the finishing read follow it: four
    // bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed from the top without padding.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read \"" + path + "\": " + message);
    }
    return out;
}

}  // namespace tools

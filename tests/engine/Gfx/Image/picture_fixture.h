#pragma once
// Kit-made pictures in a temporary data folder, with a graphics thread context.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Gx/Context/ThreadContext.h"
#include "picture/PictureWriter.h"

namespace Ostrel {

// A picture of that size whose pixel (x, y) from the top left is (x x 16, y x 16, 200).
inline tools::RgbaImage Ramp(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {std::uint8_t(x * 16), std::uint8_t(y * 16), 200, 255});
    return image;
}

class PictureFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = std::filesystem::temp_directory_path() / ("picture_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        context = Gx::ThreadContext::MakeRef();
    }
    void TearDown() override
    {
        context.reset();
        ::unsetenv("OSTREL_RESOURCE_PATH");
        std::filesystem::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_data;
    std::shared_ptr<Gx::ThreadContext> context;
};

}  // namespace Ostrel

#pragma once
// A headless run of the viewer in a temporary folder of the test's own: its frames captured as
// PNG files in "frames", its output kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "texture/PngReader.h"

class ViewerRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                (std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "_" +
                 std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "frames");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The viewer's exit status after the frames, over the data folder (the demo data set unless
    // given).
    int Run(const std::string& arguments, int frames, const std::filesystem::path& data = OSTREL_DEMO_DATA_FOLDER)
    {
        // No leak check: the OpenGL driver keeps allocations at exit.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                    " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " + OSTREL_VIEWER +
                                    " --data " + data.string() + " " + arguments + " > " +
                                    (m_dir / "output.txt").string() + " 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }

    std::string Output() const
    {
        std::ifstream in(m_dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    tools::RgbaImage Frame(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        return tools::ReadPng((m_dir / "frames" / name).string());
    }

    std::filesystem::path m_dir;
};

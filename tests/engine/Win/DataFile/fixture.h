#pragma once
// What the data-file tests share: a private data folder, content made with the volume kit, and
// waits with a generous hang guard.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "support/error_text.h"
#include "volume/VolumeWriter.h"

namespace datafile_test {

namespace fs = std::filesystem;
using tools::Bytes;

inline Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline std::string ToString(const Ostrel::DataFile& file)
{
    return std::string(static_cast<const char*>(file.Data()), file.Size());
}

inline void WriteFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Image(const std::vector<std::pair<std::string, std::string>>& files)
{
    tools::VolumeWriter writer;
    for (const auto& [name, content] : files)
        writer.Add(name, ToBytes(content));
    return writer.Image();
}

// Bytes that deflate cannot shrink, so that a volume spans several 1 MB chunks.
inline Bytes Noise(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    for (auto& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Waits for the condition; fails the test instead of hanging.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool WaitMounted(Ostrel::DataFile::Volume& volume)
{
    return WaitFor([&] { return volume.IsMounted(); });
}

inline bool WaitIdle()
{
    return WaitFor([] { return !Ostrel::DataFile::IsLoading(); });
}

using testsupport::ErrorOf;

// A private data folder named by OSTREL_RESOURCE_PATH. Every test must leave nothing open, so
// that the manager is gone again and the next test's folder is read afresh.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("datafile_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_data = m_root / "Data";
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
    }

    void TearDown() override
    {
        EXPECT_FALSE(Ostrel::DataFile::Manager::TryGet()) << "a handle or volume was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_root);
    }

    void WriteLoose(const std::string& name, const std::string& content) { WriteFile(m_data / name, ToBytes(content)); }
    void WriteVolume(const std::string& name, const Bytes& image)
    {
        WriteFile(m_data / name, tools::LooseVolume(image));
    }

    fs::path m_root;
    fs::path m_data;
};

}  // namespace datafile_test

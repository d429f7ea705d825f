#include "support/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace testsupport {

DataFolder::DataFolder(const std::string& prefix)
    : m_path(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid())))
{
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    ::setenv("OSTREL_RESOURCE_PATH", m_path.c_str(), 1);
}

DataFolder::~DataFolder()
{
    ::unsetenv("OSTREL_RESOURCE_PATH");
    std::filesystem::remove_all(m_path);
}

void DataFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    std::ofstream(m_path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport

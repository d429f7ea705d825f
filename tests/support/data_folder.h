#pragma once
// A data folder of its own for a test: made empty, named by OSTREL_RESOURCE_PATH so that the
// engine's data files are looked for there, and removed with everything in it at the end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class DataFolder {
public:
    // The folder is "<prefix>_<process id>" in the temporary directory.
    explicit DataFolder(const std::string& prefix);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport

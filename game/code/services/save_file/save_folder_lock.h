#pragma once
// The advisory lock that lets one game instance at a time write the saves of a folder: an
// exclusive lock on "Talvenor.lock" in the saved-games folder, held while the lock object lives.
// The lock file itself stays; only the lock on it matters. Two opens of it conflict whether they
// are in two processes or in one, so a process shares one lock object among its back ends.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace tal {

class save_folder_lock {
public:
    save_folder_lock(int descriptor, const std::string& lock_path);
    ~save_folder_lock();
    save_folder_lock(const save_folder_lock&) = delete;
    save_folder_lock& operator=(const save_folder_lock&) = delete;

    const std::string& path() const { return m_path; }

private:
    int m_descriptor;
    std::string m_path;
};

// Takes the lock of the folder that holds the save file (a POSIX path), or shares the one this
// process already holds there. Null when it cannot be had, with the save status that says why:
// save_file_in_use while another instance holds it, save_file_fatal when the lock file cannot be
// made or opened.
boost::shared_ptr<save_folder_lock> make_save_folder_lock(const std::string& save_path, std::int32_t& status);

}  // namespace tal

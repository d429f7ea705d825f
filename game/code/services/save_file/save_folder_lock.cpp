/*
 * Derives the lock file's path from the save's path, then either shares the lock object already
 * held for that path or opens and locks the file anew. g_held remembers the latest lock without
 * owning it, so the callers' pointers alone decide how long the lock lasts.
 */
#include "services/save_file/save_folder_lock.h"

#include <boost/weak_ptr.hpp>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "services/save_file/save_file.h"

namespace tal {

namespace {

boost::weak_ptr<save_folder_lock> g_held;

std::string lock_path_for(const std::string& save_path)
{
    const std::string::size_type slash = save_path.rfind('/');
    // "/a/b/x.svd" gives "/a/b/Talvenor.lock"; a path without a slash gives the bare name, in the
    // working directory.
    return (slash == std::string::npos ? std::string() : save_path.substr(0, slash + 1)) + "Talvenor.lock";
}

}  // namespace

save_folder_lock::save_folder_lock(int descriptor, const std::string& lock_path)
    : m_descriptor(descriptor),
      m_path(lock_path)
{
}

save_folder_lock::~save_folder_lock()
{
    // Closing the only descriptor of the open file releases the lock.
    ::close(m_descriptor);
}

boost::shared_ptr<save_folder_lock> make_save_folder_lock(const std::string& save_path, std::int32_t& status)
{
    const std::string path = lock_path_for(save_path);
    // Turning the weak pointer into an owning one first keeps the lock from ending between the
    // test and the return.
    boost::shared_ptr<save_folder_lock> held = g_held.lock();
    if (held && held->path() == path) {
        status = save_file_ok;
        return held;
    }
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        status = save_file_fatal;
        return {};
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it. LOCK_NB makes a held lock fail at
        // once with EWOULDBLOCK rather than wait.
        status = errno == EWOULDBLOCK ? save_file_in_use : save_file_fatal;
        ::close(descriptor);
        return {};
    }
    held.reset(new save_folder_lock(descriptor, path));
    g_held = held;
    status = save_file_ok;
    return held;
}

}  // namespace tal

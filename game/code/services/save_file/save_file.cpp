#include "services/save_file/save_file.h"

#include <boost/function.hpp>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32/durable_write.h"
#include "kernel32/path.h"
#include "services/save_file/save_folder_lock.h"

namespace tal {

namespace {

boost::shared_ptr<save_file> g_current;

class descriptor {
public:
    explicit descriptor(int fd) : m_fd(fd) {}
    ~descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, so that its result can be checked.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The number of bytes read before the end of the file, or -1 on an error.
ssize_t read_up_to(int fd, std::uint8_t* bytes, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// A write's temporary file is "<save file>.tmp.<unique suffix>", beside the save.
const char temporary_infix[] = ".tmp.";

// Temporary files that a write cut short by a crash left behind: no one else writes while the
// folder's lock is held.
void remove_stale_temporaries(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = path.substr(slash + 1) + temporary_infix;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = ::readdir(entries))
        if (std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    ::closedir(entries);
}

// A temporary file beside the save, filled and on the disk; "" (and nothing left behind) when it
// cannot be made.
std::string write_temporary(const std::string& path, const boost::function<bool(int)>& fill)
{
    std::string temporary = path + temporary_infix + "XXXXXX";
    descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        return {};
    // The data must be on the disk before a rename makes it a save.
    if (::fchmod(out.get(), 0644) == 0 && fill(out.get()) && platform::SyncFileData(out.get()) == 0 && out.close())
        return temporary;
    ::unlink(temporary.c_str());
    return {};
}

bool copy_all(int from, int to)
{
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read_up_to(from, buffer, sizeof buffer);
        if (n <= 0)
            return n == 0;
        if (!write_all(to, buffer, static_cast<std::size_t>(n)))
            return false;
    }
}

// A temporary name beside the save that no file has; "" when none can be found.
std::string unused_temporary_name(const std::string& path)
{
    std::string name = path + temporary_infix + "XXXXXX";
    const descriptor reserved(::mkostemp(name.data(), O_CLOEXEC));
    if (reserved.get() < 0 || ::unlink(name.c_str()) != 0)
        return {};
    return name;
}

// The old file under a temporary name beside it: a hard link, or a copy on the disk where the
// folder has no hard links (vfat, exFAT, some FUSE mounts) or refuses one (protected hard links).
// "" when it cannot be made, `missing` set when there is no old file.
std::string temporary_twin(const std::string& path, bool& missing)
{
    const std::string name = unused_temporary_name(path);
    if (name.empty())
        return {};
    if (::link(path.c_str(), name.c_str()) == 0)
        return name;
    const descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        missing = errno == ENOENT;
        return {};
    }
    return write_temporary(path, [&](int out) { return copy_all(in.get(), out); });
}

void sync_folder(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const descriptor folder(::open(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

// The old file is linked (or copied), never moved, and its twin renamed over the older kept file:
// whenever the process is killed, the save's name holds the old file or the new one, and the kept
// name the older kept file or the old file. The folder is synced before the new file takes the
// save's name, so that a power cut cannot leave the new save and no kept file either.
bool keep_old_file(const std::string& path, const std::string& keep_as)
{
    bool missing = false;
    const std::string twin = temporary_twin(path, missing);
    if (twin.empty())
        return missing;
    const bool kept = ::rename(twin.c_str(), keep_as.c_str()) == 0;
    // A rename between two links to one file leaves both; the twin must not stay behind.
    ::unlink(twin.c_str());
    if (kept)
        sync_folder(path);
    return kept;
}

// With a path to keep the old file at, the old file is kept there before the new one takes its
// place; when it cannot be kept, nothing is replaced.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& image, const std::string& keep_as)
{
    const platform::WriteInProgress writing;
    const std::string temporary =
        write_temporary(path, [&](int out) { return write_all(out, image.data(), image.size()); });
    if (temporary.empty())
        return false;
    if ((!keep_as.empty() && !keep_old_file(path, keep_as)) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(path);
    return true;
}

void store(save_file& file)
{
    // Another instance's save is its own, and a file that could not be read may still hold
    // progress: neither is written over.
    if (file.status == save_file_in_use || file.status == save_file_unreadable)
        return;
    if (file.path.empty()) {
        file.status = save_file_fatal;
        return;
    }
    const std::string path = platform::PosixPath(file.path.c_str());
    // A back end made while there was no folder to lock takes the lock once there is one; until
    // another instance is found holding it.
    if (!file.lock) {
        std::int32_t lock_status = save_file_ok;
        file.lock = make_save_folder_lock(path, lock_status);
        if (!file.lock) {
            file.status = lock_status;
            return;
        }
    }
    file.status = write_file(path, file.image, file.keep_before_writing ? path + ".bad" : std::string())
                      ? save_file_ok
                      : save_file_fatal;
    if (file.status == save_file_ok)
        file.keep_before_writing = false;
}

}  // namespace

std::int32_t card_image_load(save_file& file)
{
    if (file.path.empty())
        return file.status = save_file_fatal;
    const std::string path = platform::PosixPath(file.path.c_str());
    descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return file.status = errno == ENOENT ? save_file_missing : save_file_unreadable;
    struct stat status;
    if (::fstat(in.get(), &status) != 0)
        return file.status = save_file_fatal;
    if (!S_ISREG(status.st_mode))
        return file.status = save_file_unreadable;
    // A file of another length is still read, as far as the image's size, so that the slots whose
    // bytes lie whole in it can be salvaged.
    std::vector<std::uint8_t> bytes(file.image.size());
    const ssize_t read = read_up_to(in.get(), bytes.data(), bytes.size());
    if (read < 0)
        return file.status = save_file_unreadable;
    bytes.resize(static_cast<std::size_t>(read));
    const bool fits =
        static_cast<std::uint64_t>(status.st_size) == file.image.size() && bytes.size() == file.image.size();
    file.image.swap(bytes);
    return file.status = fits ? save_file_ok : save_file_corrupt;
}

void card_image_store(save_file& file)
{
    store(file);
}

void card_image_replace_damaged(save_file& file)
{
    file.keep_before_writing = true;
    store(file);
}

save_file* current_save_file()
{
    return g_current.get();
}

std::int32_t save_file_current_status()
{
    return g_current ? g_current->status : save_file_none;
}

boost::shared_ptr<save_file> make_save_file(const std::vector<std::uint8_t>& image, std::uint32_t layout_hash)
{
    boost::shared_ptr<save_file> file(new save_file);
    file->image = image;
    file->path = save_file_path(layout_hash);
    std::int32_t lock_status = save_file_ok;
    if (!file->path.empty()) {
        const std::string path = platform::PosixPath(file->path.c_str());
        file->lock = make_save_folder_lock(path, lock_status);
        if (file->lock)
            remove_stale_temporaries(path);
    }
    card_image_load(*file);
    if (lock_status == save_file_in_use)
        file->status = save_file_in_use;
    g_current = file;
    return file;
}

}  // namespace tal

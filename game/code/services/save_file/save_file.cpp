#include "services/save_file/save_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32/path.h"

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

bool read_all(int fd, std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::read(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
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

bool write_file(const std::string& path, const std::vector<std::uint8_t>& image)
{
    const std::string temporary = path + ".tmp";
    descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return false;
    // The data must be on the disk before the rename makes it the save.
    if (!write_all(out.get(), image.data(), image.size()) || ::fsync(out.get()) != 0 || !out.close() ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const std::string::size_type slash = path.rfind('/');
    descriptor folder(::open(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

}  // namespace

std::int32_t card_image_load(save_file& file)
{
    if (file.path.empty())
        return file.status = save_file_fatal;
    const std::string path = platform::PosixPath(file.path.c_str());
    descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        // Only a file that is not there may be created silently; one that is there but cannot be
        // opened is reported before anything replaces it.
        return file.status = errno == ENOENT ? save_file_missing : save_file_corrupt;
    }
    struct stat status;
    if (::fstat(in.get(), &status) != 0)
        return file.status = save_file_fatal;
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) != file.image.size())
        return file.status = save_file_corrupt;
    std::vector<std::uint8_t> bytes(file.image.size());
    if (!read_all(in.get(), bytes.data(), bytes.size()))
        return file.status = save_file_corrupt;
    file.image.swap(bytes);
    return file.status = save_file_ok;
}

void card_image_store(save_file& file)
{
    const bool written = !file.path.empty() && write_file(platform::PosixPath(file.path.c_str()), file.image);
    file.status = written ? save_file_ok : save_file_fatal;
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
    card_image_load(*file);
    g_current = file;
    return file;
}

}  // namespace tal

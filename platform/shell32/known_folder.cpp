/*
 * Works out the saved-games folder from the environment, makes or checks it, and returns its path
 * as a UTF-16 copy from the task allocator. The path stays UTF-8 for the file-system calls and is
 * widened only at the end, so a failure before that leaves nothing to free.
 */
#include "shell32/known_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "kernel32/error.h"
#include "ole32/memory.h"
#include "wintypes/wide.h"

namespace {

HRESULT HresultFromErrno(int error)
{
    // Puts the Win32 code in the low half under a failure prefix: code 5 becomes 0x80070005.
    return static_cast<HRESULT>(0x80070000u | (platform::Win32ErrorFromErrno(error) & 0xFFFFu));
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes every missing folder of the path, outermost first.
HRESULT MakeFolders(const std::string& path)
{
    // Starts at 1 to pass over the root slash: "/a/b" makes "/a", then "/a/b", where find gives
    // npos and substr takes the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return HresultFromErrno(errno);
        if (end == std::string::npos)
            break;
    }
    // mkdir also gives EEXIST for a plain file, so the result must be checked to be a folder.
    return IsDirectory(path) ? S_OK : HresultFromErrno(ENOTDIR);
}

}  // namespace

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    *path = nullptr;
    if (!(folder == FOLDERID_SavedGames) || token != nullptr)
        return E_INVALIDARG;

    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return E_FAIL;
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string saved = base + "/Saved Games";

    if (flags & KF_FLAG_CREATE) {
        const HRESULT made = MakeFolders(saved);
        if (FAILED(made))
            return made;
    } else if (!IsDirectory(saved)) {
        return HRESULT_FILE_NOT_FOUND;
    }

    const std::u16string wide = platform::WideFromUtf8(saved);
    auto* text = static_cast<PWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (text == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    *path = text;
    return S_OK;
}

/*
 * Builds the path of the save file in the Windows saved-games folder, with the layout hash in the
 * name, and returns an empty string when that folder cannot be had.
 */
#include "services/save_file/save_file.h"

#include <cstdio>

#include "ole32/memory.h"
#include "shell32/known_folder.h"
#include "wintypes/wide.h"

namespace tal {

std::u16string save_file_path(std::uint32_t layout_hash)
{
    PWSTR folder = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_SavedGames, KF_FLAG_CREATE, nullptr, &folder);
    std::u16string path = SUCCEEDED(hr) ? std::u16string(folder) : std::u16string();
    // Runs on failure too: the folder string is the caller's to free either way, and null is
    // accepted.
    CoTaskMemFree(folder);
    if (path.empty())
        return path;
    if (path.back() != u'/' && path.back() != u'\\')
        path += u'\\';
    char name[32];
    // Hash 0x1A2B gives "Talvenor_00001A2B.svd"; the name always takes 22 bytes with its
    // terminator.
    std::snprintf(name, sizeof name, "Talvenor_%08X.svd", layout_hash);
    return path + platform::WideFromUtf8(name);
}

}  // namespace tal

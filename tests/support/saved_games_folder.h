#pragma once
// A fresh temporary folder that stands in for the user's data folder while it lives, so that the
// saved-games folder is "<root>/Saved Games". XDG_DATA_HOME is restored and the folder removed
// when it ends.

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class SavedGamesFolder {
public:
    // Made in the base folder, by default the system's temporary folder.
    explicit SavedGamesFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~SavedGamesFolder();
    SavedGamesFolder(const SavedGamesFolder&) = delete;
    SavedGamesFolder& operator=(const SavedGamesFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path SavedGames() const { return m_root / "Saved Games"; }

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_previous;
};

}  // namespace testsupport

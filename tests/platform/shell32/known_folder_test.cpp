/*
 * Checks where the saved games folder is placed, when it is created and how failures are reported.
 * The fixture gives each test an empty root and restores the environment afterwards, because the
 * tests steer the lookup by changing XDG_DATA_HOME and HOME for the whole process.
 */
#include "shell32/known_folder.h"

#include "ole32/memory.h"
#include "wintypes/wide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SavedGames : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("shell32_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can
            // unset it again.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(root);
    }

    // The folder's text, or the failure.
    std::pair<HRESULT, std::string> Ask(DWORD flags, const KNOWNFOLDERID& folder = FOLDERID_SavedGames)
    {
        // A non-null start value shows that a failing call itself writes null. The free below runs
        // on both outcomes, and freeing null does nothing.
        PWSTR path = reinterpret_cast<PWSTR>(1);
        const HRESULT hr = SHGetKnownFolderPath(folder, flags, nullptr, &path);
        std::string text;
        if (SUCCEEDED(hr))
            text = platform::Utf8FromWide(path);
        else
            EXPECT_EQ(path, nullptr);
        CoTaskMemFree(path);
        return {hr, text};
    }

    fs::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SavedGames, FollowsTheDataHomeAndIsMadeOnlyWhenAsked)
{
    const std::string data = (root / "data h\xC3\xA9").string();
    // The trailing slash must not be doubled in the result, and the two-byte UTF-8 letter must
    // survive the trip through wide text.
    setenv("XDG_DATA_HOME", (data + "/").c_str(), 1);
    EXPECT_EQ(Ask(0).first, HRESULT_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(data));

    EXPECT_EQ(Ask(KF_FLAG_CREATE), std::make_pair(S_OK, data + "/Saved Games"));
    EXPECT_TRUE(fs::is_directory(data + "/Saved Games"));
    EXPECT_EQ(Ask(0), std::make_pair(S_OK, data + "/Saved Games"));
}

TEST_F(SavedGames, WithoutAnAbsoluteDataHomeTheHomeFolderIsUsed)
{
    setenv("HOME", root.c_str(), 1);
    for (const char* data : {"", "relative/place"}) {
        setenv("XDG_DATA_HOME", data, 1);
        EXPECT_EQ(Ask(KF_FLAG_CREATE), std::make_pair(S_OK, (root / ".local/share/Saved Games").string())) << data;
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Ask(0), std::make_pair(S_OK, (root / ".local/share/Saved Games").string()));
    unsetenv("HOME");
    // With neither variable set there is no base folder left to use.
    EXPECT_EQ(Ask(KF_FLAG_CREATE).first, E_FAIL);
}

TEST_F(SavedGames, Failures)
{
    std::ofstream(root / "file") << "x";
    setenv("XDG_DATA_HOME", (root / "file").c_str(), 1);
    const HRESULT notFolder = Ask(KF_FLAG_CREATE).first;
    EXPECT_TRUE(FAILED(notFolder));
    // The upper half 0x8007 marks a wrapped Win32 error. The low 16 bits hold the particular code,
    // which the test leaves open.
    EXPECT_EQ(notFolder & 0xFFFF0000, static_cast<HRESULT>(0x80070000u));

    setenv("XDG_DATA_HOME", root.c_str(), 1);
    KNOWNFOLDERID other = FOLDERID_SavedGames;
    // One flipped bit is enough to make a different folder id.
    other.Data1 ^= 1;
    EXPECT_EQ(Ask(KF_FLAG_CREATE, other).first, E_INVALIDARG);
    EXPECT_FALSE(fs::exists(root / "Saved Games"));
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_SavedGames, 0, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace

// The documents' links and the repository paths they name in backquotes must lead somewhere: the
// check names each one that does not, and passes over what the build makes and the user's own paths.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

namespace fs = std::filesystem;

struct document {
    const char* path;
    std::string text;
};

// A small repository: the documents under test, beside a few files they may name.
void write_tree(const fs::path& root, const std::vector<document>& documents)
{
    fs::create_directories(root / "docs" / "screens");
    fs::create_directories(root / "tools" / "files");
    fs::create_directories(root / "scripts");
    std::ofstream(root / "run") << "#!/bin/sh\n";
    std::ofstream(root / "scripts" / "install-deps") << "#!/bin/sh\n";
    std::ofstream(root / "tools" / "files" / "Files.h") << "#pragma once\n";
    std::ofstream(root / "docs" / "screens" / "title.png") << "png";
    for (const document& d : documents)
        std::ofstream(root / d.path) << d.text;
}

const std::string sound_readme =
    "# Game\n\n"
    "![The title](docs/screens/title.png)\n\n"
    "- [Playing](docs/playing.md): for players.\n"
    "- [Saves](docs/playing.md#saves), [the site](https://example.org/x), [above](#game).\n\n"
    "Run `./run`; it calls `scripts/install-deps`. The kit writes through `tools/files/Files.h`.\n";
const std::string sound_playing =
    "# Playing\n\nBack to [the front page](../README.md) and [its title](screens/title.png).\n";

struct links_case {
    const char* what;
    std::vector<document> documents;
    int status;
    std::string output;  // what the output holds; nothing at all when empty
};

TEST(DocLinks, NamesEachLinkAndPathThatLeadsNowhere)
{
    const links_case cases[] = {
        {"links and paths that lead somewhere",
         {{"README.md", sound_readme}, {"docs/playing.md", sound_playing}},
         0,
         ""},
        {"a link to a missing document",
         {{"README.md", sound_readme + "See [testing](docs/testing.md).\n"}, {"docs/playing.md", sound_playing}},
         1,
         "README.md:9: broken link: docs/testing.md\n"},
        {"a link from docs/ read from the repository's root, not the document's folder",
         {{"README.md", sound_readme}, {"docs/playing.md", sound_playing + "[Screens](docs/screens/title.png)\n"}},
         1,
         "docs/playing.md:4: broken link: docs/screens/title.png\n"},
        {"a link whose anchor is on a missing file",
         {{"README.md", sound_readme}, {"docs/playing.md", sound_playing + "[Kit](kit.md#viewer)\n"}},
         1,
         "docs/playing.md:4: broken link: kit.md#viewer\n"},
        {"a missing picture",
         {{"README.md", sound_readme + "![Hub](docs/screens/hub.png)\n"}, {"docs/playing.md", sound_playing}},
         1,
         "README.md:9: broken link: docs/screens/hub.png\n"},
        {"a missing path in backquotes, among others",
         {{"README.md", sound_readme},
          {"docs/playing.md", sound_playing + "Read `tools/files/Files.h` and `tools/file/Files.h`.\n"}},
         1,
         "docs/playing.md:4: no such file or folder: tools/file/Files.h\n"},
        {"a missing path in a command of a code block",
         {{"README.md", sound_readme + "\n```\nscripts/install-deps && scripts/instal-deps\n```\n"},
          {"docs/playing.md", sound_playing}},
         1,
         "README.md:11: no such file or folder: scripts/instal-deps\n"},
        {"build outputs, the user's paths, placeholders and names below a folder are not the repository's",
         {{"README.md", sound_readme + "\n```\ncd build/release/bin && ./talvenor > /dev/stdout\n```\n"},
          {"docs/playing.md",
           sound_playing + "Saves: `~/.local/share/Saved Games`, `/proc/self/fd/1`, `build/docs/Build/DataPc`, "
                           "`tools/<name>/`, `$PWD/tools/x`, `hats/bandana`, `kernel32/thread.h`, `Build/DataPc`.\n"}},
         0,
         ""},
    };
    for (const links_case& c : cases) {
        const testsupport::SavedGamesFolder folder;
        write_tree(folder.Root(), c.documents);
        const testsupport::ProgramResult result =
            testsupport::RunProgram(std::string(DOC_LINKS) + " " + folder.Root().string());
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.output;
        if (c.output.empty())
            EXPECT_EQ(result.output, "") << c.what;
        else
            EXPECT_NE(result.output.find(c.output), std::string::npos) << c.what << ": " << result.output;
    }
}

TEST(DocLinks, TheRepositorysDocumentsLeadSomewhere)
{
    const testsupport::ProgramResult result = testsupport::RunProgram(DOC_LINKS);
    EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace

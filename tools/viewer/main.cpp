// ostrel_viewer: shows content in the engine's game window until the window is closed, with a
// line of developer text giving what it shows and the frame rate.
//
//   ostrel_viewer [--data folder] name.texture|name.image|name.anim|name.lvl.scene
//   ostrel_viewer [--data folder] name.model [animation]
//   ostrel_viewer [--data folder] --text sheet.text language font.font...
//   ostrel_viewer [--data folder] --particles bank.pfb effect
//   ostrel_viewer [--data folder] --ui
//   ostrel_viewer [--data folder] --hud
//   ostrel_viewer [--data folder] --character species skin [category:item...]
//   ostrel_viewer [--data folder] --cinematic name
//   ostrel_viewer [--data folder] --field name.model [count]
//   ostrel_viewer [--data folder] --world name.lvl.scene
//
// The first shows a texture scaled to fit, an image, an anim playing its sequences, or a level
// scene's splines and collision meshes as lines seen by a circling camera. The second
// lays out every string of a text sheet's language, with markup, in one column per font: outlined
// and shadowed, wrapped to the column, and aligned left, centred and right in turn. The third
// plays a particle bank's effect at the centre of the view, restarting it whenever it finishes.
// The fourth runs the demo menu (Modes.h) and prints each choice; choosing "Quit" fades out and
// ends it. The fifth shows the game's heads-up display over a cleared frame (Modes.h), the
// character and cinematic modes the menus' character preview and a campaign's cutscene. The sixth
// fills a field with copies of a model (500 unless counted) and flies a camera through it, giving
// how many it drew. The seventh runs a level scene as the game's world, seen by a free camera
// moved by the arrow keys and page up and down. A model is lit by the default lights and a
// coloured point light circling it, and plays the named animation in a loop.
//
// Files are found as every data file is (volumes, then loose files in the data folder); --data
// names the data folder. Without it, a path to a file shows that file. With the platform's test
// hooks (OSTREL_CAPTURE_DIR, OSTREL_CLOSE_AFTER_FRAMES) it runs headless and writes its frames as
// PNG files.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Modes.h"
#include "Win/DataFile/Manager.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Runner.h"
#include "command_line/CommandLine.h"
#include "files/FileErrors.h"
#include "files/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: ostrel_viewer [--data folder] name.texture|name.image|name.anim|name.lvl.scene\n"
    "       ostrel_viewer [--data folder] name.model [animation]\n"
    "       ostrel_viewer [--data folder] --text sheet.text language font.font...\n"
    "       ostrel_viewer [--data folder] --particles bank.pfb effect\n"
    "       ostrel_viewer [--data folder] --ui\n"
    "       ostrel_viewer [--data folder] --hud\n"
    "       ostrel_viewer [--data folder] --character species skin [category:item...]\n"
    "       ostrel_viewer [--data folder] --cinematic name\n"
    "       ostrel_viewer [--data folder] --field name.model [count]\n"
    "       ostrel_viewer [--data folder] --world name.lvl.scene\n"
    "  shows a texture, image, anim, level scene or model (playing the animation), a text sheet's strings\n"
    "  in the fonts, a particle effect, the demo menu or the heads-up display, of the data folder (--data,\n"
    "  or the one the engine finds), or the file a path names, until the window is closed (the menu also\n"
    "  ends when \"Quit\" is chosen), or a field of copies of a model (500 unless counted, at most 2000),\n"
    "  or the menus' character turning, of a species (0 to 3) in a skin (0 to 9) wearing the items named,\n"
    "  or the campaign's cutscene of the name (\"1\" is in d1.vol), played again each time it ends\n";

using Arguments = std::vector<std::string>;

// The field's copies: 500, or the count given after the model.
std::uint32_t FieldCount(const Arguments& arguments)
{
    if (arguments.size() == 1)
        return 500;
    const std::string& text = arguments[1];
    if (arguments.size() > 2 || text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) == 0 || std::stoul(text) > 2000)
        Ostrel::ThrowFormat("The field's count \"%s\" is not a number from 1 to 2000", text.c_str());
    return std::uint32_t(std::stoul(text));
}

// A small whole number, or -1 for anything else.
int Number(const std::string& text)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

// A mode chosen by its flag, with the arguments that follow the flag.
struct FlagMode {
    const char* flag;
    std::size_t arguments;
    bool moreAllowed;
    // The argument that names a file, which may lie outside the data folder; -1 for none.
    int fileArgument;
    const char* usageError;
    void (*show)(const Arguments& arguments);
};

const FlagMode kFlagModes[] = {
    {"--text", 3, true, -1, "give a sheet, a language and at least one font",
     [](const Arguments& a) {
         viewer::ShowText(a[0], a[1], {a.begin() + 2, a.end()});
     }},
    {"--particles", 2, false, 0, "give a particle bank and an effect",
     [](const Arguments& a) { viewer::ShowParticles(a[0], a[1]); }},
    {"--field", 1, true, 0, "give a model and at most a count of copies",
     [](const Arguments& a) { viewer::ShowField(a[0], FieldCount(a)); }},
    {"--ui", 0, false, -1, "--ui shows the demo menu and takes no file", [](const Arguments&) { viewer::ShowUi(); }},
    {"--hud", 0, false, -1, "--hud shows the heads-up display and takes no file",
     [](const Arguments&) { viewer::ShowHud(); }},
    {"--world", 1, false, 0, "give a level scene", [](const Arguments& a) { viewer::ShowWorld(a[0]); }},
    {"--character", 2, true, -1, "give a species, a skin and the items worn",
     [](const Arguments& a) {
         viewer::ShowCharacter(Number(a[0]), Number(a[1]), {a.begin() + 2, a.end()});
     }},
    {"--cinematic", 1, false, -1, "give the name of a cutscene",
     [](const Arguments& a) { viewer::ShowCinematic(a[0]); }},
};

const FlagMode* FindFlagMode(const std::string& flag)
{
    for (const FlagMode& mode : kFlagModes) {
        if (flag == mode.flag)
            return &mode;
    }
    return nullptr;
}

Arguments g_arguments;

// The engine opens the file again as it finds it among the data files: a pipe would be empty by
// then, and a FIFO would wait for a second writer.
void RefuseWhatCannotBeReadTwice(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return;
    const char* kind = S_ISFIFO(status.st_mode) ? "a pipe" : S_ISSOCK(status.st_mode) ? "a socket" : "a device";
    tools::files::ThrowCannotRead(path, std::string("it is ") + kind +
                                            ", not a file: the viewer reads its file twice, which only a file allows");
}

// Where a data file that is not in the program's data tables was looked for.
std::string SearchedFolders()
{
    const std::string folder = Ostrel::DataFile::Manager::Get()->DataFolder();
    if (folder.empty())
        return "no data folder was found from \"" + fs::current_path().string() + "\" (name one with --data)";
    return "searched the data folder \"" + fs::absolute(folder).lexically_normal().string() + "\"";
}

void Main()
{
    try {
        if (const FlagMode* mode = FindFlagMode(g_arguments[0]))
            mode->show({g_arguments.begin() + 1, g_arguments.end()});
        else if (viewer::ShowsModel(g_arguments[0]))
            viewer::ShowModel(g_arguments[0], g_arguments.size() > 1 ? g_arguments[1] : "");
        else if (viewer::ShowsPicture(g_arguments[0]))
            viewer::ShowPicture(g_arguments[0]);
        else if (viewer::ShowsScene(g_arguments[0]))
            viewer::ShowScene(g_arguments[0]);
        else
            viewer::ShowTexture(g_arguments[0]);
    } catch (const Ostrel::Exception& error) {
        if (viewer::g_started)
            throw;
        Ostrel::ThrowString(error.Message() + "\n" + SearchedFolders());
    }
}

int View(const Arguments& args)
{
    std::string dataFolder;
    Arguments rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data")
            dataFolder = tools::OptionValue(args, i);
        else if (FindFlagMode(args[i]) == nullptr && args[i].size() > 1 && args[i][0] == '-')
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        else
            rest.push_back(args[i]);
    }
    const FlagMode* mode = rest.empty() ? nullptr : FindFlagMode(rest[0]);
    std::string* file = nullptr;
    if (mode != nullptr) {
        const std::size_t given = rest.size() - 1;
        if (given < mode->arguments || (given > mode->arguments && !mode->moreAllowed))
            throw tools::xUsage(mode->usageError);
        if (mode->fileArgument >= 0)
            file = &rest[1 + mode->fileArgument];
    } else {
        const bool model = !rest.empty() && viewer::ShowsModel(rest[0]);
        if (rest.size() != 1 && !(model && rest.size() == 2))
            throw tools::xUsage("give one file to show (and for a model, at most one animation)");
        file = &rest[0];
    }
    // A file outside the data folder is shown from its own folder. Something on disk that cannot be
    // read as a file, or an absolute path to nothing, is refused as such, rather than looked for in
    // vain among the data files.
    if (file != nullptr && dataFolder.empty() && (fs::exists(*file) || fs::path(*file).is_absolute())) {
        RefuseWhatCannotBeReadTwice(*file);
        tools::ReadFile(*file);
        const fs::path path(*file);
        dataFolder = path.has_parent_path() ? path.parent_path().string() : ".";
        *file = path.filename().string();
    }
    if (!dataFolder.empty())
        ::setenv("OSTREL_RESOURCE_PATH", dataFolder.c_str(), 1);
    g_arguments = rest;
    return Ostrel::RunMain(Main);
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_viewer", kUsage, argc, argv, View);
}

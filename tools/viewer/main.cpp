// ostrel_viewer: shows content in the engine's game window until the window is closed, with a
// line of developer text giving what it shows and the frame rate.
//
//   ostrel_viewer [--data folder] name.texture|name.image|name.anim|name.lvl.scene
//   ostrel_viewer [--data folder] --text sheet.text language font.font...
//   ostrel_viewer [--data folder] --particles bank.pfb effect
//
// The first shows a texture scaled to fit, an image, an anim playing its sequences, or a level
// scene's splines and collision meshes as lines seen by a circling camera. The second
// lays out every string of a text sheet's language, with markup, in one column per font: outlined
// and shadowed, wrapped to the column, and aligned left, centred and right in turn. The third
// plays a particle bank's effect at the centre of the view, restarting it whenever it finishes.
//
// Files are found as every data file is (volumes, then loose files in the data folder); --data
// names the data folder. Without it, a path to a file shows that file. With the platform's test
// hooks (OSTREL_CAPTURE_DIR, OSTREL_CLOSE_AFTER_FRAMES) it runs headless and writes its frames as
// PNG files.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Modes.h"
#include "Win/DataFile/Manager.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Runner.h"
#include "command_line/CommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: ostrel_viewer [--data folder] name.texture|name.image|name.anim|name.lvl.scene\n"
    "       ostrel_viewer [--data folder] --text sheet.text language font.font...\n"
    "       ostrel_viewer [--data folder] --particles bank.pfb effect\n"
    "  shows a texture, image, anim or level scene, a text sheet's strings in the fonts, or a particle\n"
    "  effect, of the data folder (--data, or the one the engine finds), or the file a path names, until\n"
    "  the window is closed\n";

std::vector<std::string> g_arguments;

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
        if (g_arguments[0] == "--particles")
            viewer::ShowParticles(g_arguments[1], g_arguments[2]);
        else if (g_arguments[0] == "--text")
            viewer::ShowText(g_arguments[1], g_arguments[2], {g_arguments.begin() + 3, g_arguments.end()});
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

int View(const std::vector<std::string>& args)
{
    std::string dataFolder;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data")
            dataFolder = tools::OptionValue(args, i);
        else if (args[i] != "--text" && args[i] != "--particles" && args[i].size() > 1 && args[i][0] == '-')
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        else
            rest.push_back(args[i]);
    }
    const bool text = !rest.empty() && rest[0] == "--text";
    const bool particles = !rest.empty() && rest[0] == "--particles";
    if (text && rest.size() < 4)
        throw tools::xUsage("give a sheet, a language and at least one font");
    if (particles && rest.size() != 3)
        throw tools::xUsage("give a particle bank and an effect");
    if (!text && !particles && rest.size() != 1)
        throw tools::xUsage("give one file to show");
    // A file outside the data folder is shown from its own folder.
    std::string& file = particles ? rest[1] : rest[0];
    if (!text && dataFolder.empty() && fs::is_regular_file(file)) {
        const fs::path path(file);
        dataFolder = path.has_parent_path() ? path.parent_path().string() : ".";
        file = path.filename().string();
    }
    if (!dataFolder.empty())
        ::setenv("OSTREL_RESOURCE_PATH", dataFolder.c_str(), 1);
    g_arguments = rest;
    Ostrel::RunMain(Main);
    return viewer::g_started ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_viewer", kUsage, argc, argv, View);
}

// texture_viewer: shows content in the engine's game window until the window is closed, with a
// line of developer text giving what it shows and the frame rate.
//
//   texture_viewer [--data folder] name.texture
//   texture_viewer [--data folder] --text sheet.text language font.font...
//
// The first shows a texture scaled to fit. The second lays out every string of a text sheet's
// language, with markup, in one column per font: outlined and shadowed, wrapped to the column,
// and aligned left, centred and right in turn.
//
// Files are found as every data file is (volumes, then loose files in the data folder); --data
// names the data folder. With the platform's test hooks (OSTREL_CAPTURE_DIR,
// OSTREL_CLOSE_AFTER_FRAMES) it runs headless and writes its frames as PNG files.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modes.h"
#include "Win/Os/Runner.h"

namespace {

std::vector<std::string> g_arguments;

int Usage()
{
    std::fprintf(stderr, "usage: texture_viewer [--data folder] name.texture\n"
                         "       texture_viewer [--data folder] --text sheet.text language font.font...\n");
    return 2;
}

void Main()
{
    if (g_arguments[0] == "--text")
        viewer::ShowText(g_arguments[1], g_arguments[2], {g_arguments.begin() + 3, g_arguments.end()});
    else
        viewer::ShowTexture(g_arguments[0]);
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc >= 3 && std::string(argv[1]) == "--data") {
        ::setenv("OSTREL_RESOURCE_PATH", argv[2], 1);
        first = 3;
    }
    g_arguments.assign(argv + first, argv + argc);
    const bool text = !g_arguments.empty() && g_arguments[0] == "--text";
    if (text ? g_arguments.size() < 4 : g_arguments.size() != 1)
        return Usage();
    Ostrel::RunMain(Main);
    return viewer::g_started ? 0 : 1;
}

// texture_viewer: shows a .texture data file in the engine's game window, scaled to fit, with a
// line of developer text giving its name, size and the frame rate, until the window is closed.
// An .image or .anim file is shown by the picture mode (PictureMode.h).
//
//   texture_viewer [--data folder] name.texture|name.image|name.anim
//
// The file is found as every data file is (volumes, then loose files in the data folder);
// --data names the data folder. Without it, a path to a texture file shows that file. With the
// platform's test hooks (OSTREL_CAPTURE_DIR, OSTREL_CLOSE_AFTER_FRAMES) it runs headless and
// writes its frames as PNG files.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Gx/DevText/DevText.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Texture/Texture.h"
#include "Gx/Window/Window.h"
#include "PictureMode.h"
#include "Win/DataFile/Manager.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"
#include "Win/Os/Runner.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "command_line/CommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: texture_viewer [--data folder] name.texture|name.image|name.anim\n"
    "  shows a texture, image or anim of the data folder (--data, or the one the engine finds),\n"
    "  or the file a path names, until the window is closed; an anim plays its sequences\n";

std::string g_name;
bool g_failed = true;

// Where a data file that is not in the program's data tables was looked for.
std::string SearchedFolders()
{
    const std::string folder = Ostrel::DataFile::Manager::Get()->DataFolder();
    if (folder.empty())
        return "no data folder was found from \"" + fs::current_path().string() + "\" (name one with --data)";
    return "searched the data folder \"" + fs::absolute(folder).lexically_normal().string() + "\"";
}

template <class Load> auto Find(Load load)
{
    try {
        return load();
    } catch (const Ostrel::Exception& error) {
        Ostrel::ThrowString(error.Message() + "\n" + SearchedFolders());
    }
}

void Main()
{
    Ostrel::Gx::MainWindowParams params;
    params.title = "Texture viewer - " + g_name;
    params.width = 960;
    params.height = 540;
    params.aspect = 16.0f / 9.0f;
    auto window = Ostrel::Gx::CreateMainWindow(params);
    window->SetAspectRatio(16.0f / 9.0f);
    window.reset();
    Ostrel::Gx::SetTargetFrameRate(60.0f);

    std::unique_ptr<viewer::PictureMode> picture;
    Ostrel::Reference<Ostrel::Texture> texture;
    if (viewer::PictureMode::Handles(g_name))
        picture = Find([] { return std::make_unique<viewer::PictureMode>(g_name); });
    else
        texture = Find([] { return Ostrel::GetTextureByName(g_name.c_str()); });
    g_failed = false;
    for (;;) {
        const float width = Ostrel::Gx::GetWindowWidthF();
        const float height = Ostrel::Gx::GetWindowHeightF();
        Ostrel::Gx::ClearRenderTarget(0x303030);

        // Fit the picture below the text line, keeping its proportions.
        const float room = height - 48.0f;
        std::string caption;
        if (picture) {
            caption = picture->DrawFrame(width - 32.0f, room, 0.0f, -16.0f);
        } else {
            const float scale =
                std::min((width - 32.0f) / texture->GetWidthF(), room / texture->GetHeightF());
            Ostrel::Xfm<2, float> centre;
            centre.Identity();
            centre.t = {0.0f, -16.0f};
            Ostrel::GfxPrimitives::DrawQuad2D(centre, texture->GetWidthF() * scale,
                                              texture->GetHeightF() * scale, texture.Get(), 0xFFFFFF, 255);
            caption = Ostrel::FormatString("%s  %d x %d", g_name.c_str(), texture->GetWidth(),
                                           texture->GetHeight());
        }

        // The average comes once a second; until then the last frame's rate.
        const Ostrel::ThreadContextRecord& record = *Ostrel::ThreadContextRecord::Current();
        const float rate = record.averageFrameRate > 0.0f ? record.averageFrameRate : record.frameRateFloat;
        const std::string line = Ostrel::FormatString("%s  %.1f fps", caption.c_str(), double(rate));
        Ostrel::Xfm<2, float> corner;
        corner.Identity();
        corner.t = {-width / 2.0f + 8.0f, height / 2.0f - 8.0f};
        Ostrel::DevText::SelectFont(1);
        Ostrel::DevText::SetBackdrop(true);
        Ostrel::DevText::Draw(corner, line.c_str(), -1, Ostrel::DevText::kNoWrap, 0,
                              Ostrel::DevText::kAnchorLeft | Ostrel::DevText::kAnchorTop);
        Ostrel::AdvanceFrame();
    }
}

int View(const std::vector<std::string>& args)
{
    std::string name;
    std::string dataFolder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data")
            dataFolder = tools::OptionValue(args, i);
        else if (args[i].size() > 1 && args[i][0] == '-')
            throw tools::xUsage("unknown option \"" + args[i] + "\"");
        else if (name.empty())
            name = args[i];
        else
            throw tools::xUsage("give one texture");
    }
    if (name.empty())
        throw tools::xUsage("give one texture");
    // A texture file outside the data folder is shown from its own folder.
    if (dataFolder.empty() && fs::is_regular_file(name)) {
        const fs::path path(name);
        dataFolder = path.has_parent_path() ? path.parent_path().string() : ".";
        name = path.filename().string();
    }
    if (!dataFolder.empty())
        ::setenv("OSTREL_RESOURCE_PATH", dataFolder.c_str(), 1);
    g_name = name;
    Ostrel::RunMain(Main);
    return g_failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("texture_viewer", kUsage, argc, argv, View);
}

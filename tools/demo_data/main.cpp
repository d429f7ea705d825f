// Writes the demo data set into a folder: "demo.texture", a 256 x 256 BC1 picture of coloured
// tiles over a gradient, with a thin frame so that its edges show; "demo.pfb", a particle bank
// with an effect of every emitter kind, and its textures; "demo.model", a cube; "figure.model", a
// jointed figure with a rig, collision and effect nodes, a waving clip and clips with level
// animation events, under its light map "figure_light.texture"; "Ch_Standard.model", the avatar
// (DemoAvatar.h);
// "coin.image", "pc_cursor.image" and "loading.anim"; the menu pictures (three button states and
// a panel); the heads-up display's pictures, fill textures and "ui_arrow.model"; the three fonts
// of the heads-up display and the menus rendered from a TrueType font (by default the one the
// build found), each with an outline and a shadow variant; the sheets "Talvenor.text" and
// "pc.text" in English, French and Spanish; "demo.lvl.scene", a walled yard with a route round it
// and, east of it, ground to walk on, which is also a level (DemoLevel.h) with the particle banks
// every level loads and the entities of a first level with their models (DemoEntities.h);
// "Shadow02.texture", the blob shadow under walking bodies; the game's volumes from boot to the
// first cinematic; the coin, chest, weapon and weapon pickup models; the dog's skin and body part
// volumes; the level music; the house levels' theme banks; and the second level, "12.vol".

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoAvatar.h"
#include "DemoDog.h"
#include "DemoEntityModels.h"
#include "DemoFigure.h"
#include "DemoGameVolumes.h"
#include "DemoHud.h"
#include "DemoLevel.h"
#include "DemoLevelTwo.h"
#include "DemoModel.h"
#include "DemoMusic.h"
#include "DemoParticles.h"
#include "DemoPickups.h"
#include "DemoPictures.h"
#include "DemoScene.h"
#include "DemoShadow.h"
#include "DemoText.h"
#include "DemoThemeBanks.h"
#include "DemoUi.h"
#include "SaveFile.h"
#include "command_line/CommandLine.h"
#include "texture/TextureWriter.h"

namespace {

constexpr unsigned kSide = 256;

std::vector<std::uint8_t> DemoPicture()
{
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (unsigned y = 0; y < kSide; ++y) {
        for (unsigned x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgba[(y * kSide + x) * 4];
            const bool frame = x < 4 || y < 4 || x >= kSide - 4 || y >= kSide - 4;
            const bool tile = ((x / 32) + (y / 32)) % 2 == 0;
            pixel[0] = frame ? 255 : tile ? 230 : static_cast<std::uint8_t>(x / 2);
            pixel[1] = frame ? 255 : tile ? 120 : static_cast<std::uint8_t>(y / 2);
            pixel[2] = frame ? 255 : tile ? 30 : 200;
            pixel[3] = 255;
        }
    }
    return rgba;
}

int WriteDemoData(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2)
        throw tools::xUsage("give the folder to write into, and optionally the TrueType font of the demo fonts");
    std::filesystem::create_directories(args[0]);
    const std::vector<std::uint8_t> picture = DemoPicture();
    const std::vector<std::uint8_t> file = tools::WriteTexture(picture.data(), kSide, kSide, tools::TextureFormat::Bc1);
    SaveFile(args[0] + "/demo.texture", file);
    WriteDemoPictures(args[0]);
    WriteDemoUi(args[0]);
    WriteDemoHud(args[0]);
    WriteDemoText(args[0], args.size() == 2 ? args[1] : OSTREL_DEMO_FONT_TTF);
    if (!WriteDemoModel(args[0]))
        throw std::runtime_error("cannot write the demo model into \"" + args[0] + "\"");
    WriteDemoFigure(args[0]);
    WriteDemoAvatar(args[0]);
    WriteDemoEntityModels(args[0]);
    if (!WriteDemoParticles(args[0]))
        throw std::runtime_error("cannot write the particle demo into \"" + args[0] + "\"");
    WriteDemoScene(args[0]);
    WriteDemoShadow(args[0]);
    WriteDemoLevelBanks(args[0]);
    WriteDemoPickups(args[0]);
    WriteDemoGameVolumes(args[0]);
    WriteDemoDog(args[0]);
    WriteDemoMusic(args[0]);
    WriteDemoThemeBanks(args[0]);
    WriteDemoLevelTwo(args[0]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("demo_data", "usage: demo_data <folder> [font.ttf]\n", argc, argv, WriteDemoData);
}

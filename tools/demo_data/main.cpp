// Writes the demo data set into a folder, kind by kind (one folder of sources each): the UI's
// pictures, fonts and sheets (ui/), models and textures (models/), particle banks (effects/),
// music and sounds (audio/), the levels, one source each (levels/), and the game's volumes
// (volumes/), which pack what the others wrote. The header of each writer says what it makes.
// "demo_data.stamp" is written last, so that a build that depends on it sees the whole set.

#include <filesystem>
#include <string>
#include <vector>

#include "audio/DemoMusic.h"
#include "command_line/CommandLine.h"
#include "effects/DemoLevelBanks.h"
#include "effects/DemoParticles.h"
#include "effects/DemoThemeBanks.h"
#include "files/Files.h"
#include "font/FontFace.h"
#include "levels/DemoLevelOne.h"
#include "levels/DemoLevelTwo.h"
#include "levels/campaign/Courses.h"
#include "models/DemoAlienMachine.h"
#include "models/DemoAnimals.h"
#include "models/DemoAvatar.h"
#include "models/DemoBansheeModels.h"
#include "models/DemoCarryables.h"
#include "models/DemoClothing.h"
#include "models/DemoEnemyModels.h"
#include "models/DemoEntityModels.h"
#include "models/DemoFigure.h"
#include "models/DemoMechanisms.h"
#include "models/DemoMenuPlanet.h"
#include "models/DemoModel.h"
#include "models/DemoMonsterModels.h"
#include "models/DemoPickups.h"
#include "models/DemoPizzaOven.h"
#include "models/DemoRobotHall.h"
#include "models/DemoShadow.h"
#include "texture/TextureWriter.h"
#include "ui/DemoCharacterScreens.h"
#include "ui/DemoHud.h"
#include "ui/DemoPictures.h"
#include "ui/DemoText.h"
#include "ui/DemoUi.h"
#include "volumes/DemoCinematics.h"
#include "volumes/DemoGameVolumes.h"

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
    // A set cut short must not look whole: the font is read before anything is written, and the
    // stamp of an earlier set goes first.
    const tools::FontFace font(args.size() == 2 ? args[1] : OSTREL_DEMO_FONT_TTF);
    std::filesystem::create_directories(args[0]);
    std::filesystem::remove(args[0] + "/demo_data.stamp");
    const std::vector<std::uint8_t> picture = DemoPicture();
    const std::vector<std::uint8_t> file = tools::WriteTexture(picture.data(), kSide, kSide, tools::TextureFormat::Bc1);
    tools::ReplaceFile(args[0] + "/demo.texture", file);
    WriteDemoPictures(args[0]);
    WriteDemoUi(args[0]);
    WriteDemoHud(args[0]);
    WriteDemoCharacterScreens(args[0]);
    WriteDemoText(args[0], font);
    WriteDemoModel(args[0]);
    WriteDemoFigure(args[0]);
    WriteDemoAvatar(args[0]);
    WriteDemoEntityModels(args[0]);
    WriteDemoEnemyModels(args[0]);
    WriteDemoPizzaOven(args[0]);
    WriteDemoMonsterModels(args[0]);
    WriteDemoAlienMachine(args[0]);
    WriteDemoBansheeModels(args[0]);
    WriteDemoCarryables(args[0]);
    WriteDemoMenuPlanet(args[0]);
    WriteDemoMechanisms(args[0]);
    WriteDemoRobotHall(args[0]);
    WriteDemoParticles(args[0]);
    WriteDemoLevelOne(args[0]);
    WriteDemoShadow(args[0]);
    WriteDemoLevelBanks(args[0]);
    WriteDemoPickups(args[0]);
    WriteDemoGameVolumes(args[0]);
    WriteDemoAnimals(args[0]);
    WriteDemoClothing(args[0]);
    WriteDemoMusic(args[0]);
    WriteDemoThemeBanks(args[0]);
    WriteDemoLevelTwo(args[0]);
    WriteCampaignLevels(args[0]);
    WriteDemoCinematics(args[0]);
    tools::ReplaceFile(args[0] + "/demo_data.stamp", std::string());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("demo_data", "usage: demo_data <folder> [font.ttf]\n", argc, argv, WriteDemoData);
}

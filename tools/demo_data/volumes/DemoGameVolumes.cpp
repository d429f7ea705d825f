// The volumes the game mounts from boot to the front end and the first cinematic.

#include "volumes/DemoGameVolumes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/DemoEffectSounds.h"
#include "audio/DemoEntitySounds.h"
#include "audio/DemoTune.h"
#include "files/Files.h"
#include "picture/PictureWriter.h"
#include "support/DemoPaint.h"
#include "support/DemoVolume.h"
#include "text_sheet/TextSheetWriter.h"
#include "ui/DemoControlsArt.h"
#include "ui/DemoCredits.h"
#include "ui/DemoFrontEnd.h"
#include "ui/DemoStore.h"
#include "volumes/DemoCinematicArt.h"

namespace {

// The legal notice: lines of "small print" on a pale card.
tools::RgbaImage Legal()
{
    return Picture(720, 320, [](float x, float y, Colour& c) {
        c = {0.93f, 0.93f, 0.95f};
        const int line = int(y - 40) / 28;
        const float line_end = 640.0f - float((line * 97) % 230);
        // The upper 10 of each 28 pixels are inked. Without y > 40 the rows above would be inked
        // too, since the remainder of a negative number is negative or zero and so below 10.
        const bool print = y > 40 && y < 290 && int(y - 40) % 28 < 10 && x > 60 && x < line_end;
        if (print)
            c = {0.2f, 0.22f, 0.28f};
        return 1.0f;
    });
}

// The licensor's logo: a blue ring round a golden star point.
tools::RgbaImage LicensorLogo()
{
    return Picture(320, 320, [](float x, float y, Colour& c) {
        // The smaller of the outer disc and the inner disc's complement leaves the band between
        // radius 110 and 150.
        const float ring = std::min(Disc(x, y, 160, 160, 150), 1.0f - Disc(x, y, 160, 160, 110));
        const float angle = std::atan2(y - 160, x - 160);
        // The radius swings with the angle between 90, at five points, and 30 between them, so the
        // star stays clear of the ring's inner edge at 110.
        const float star = Disc(x, y, 160, 160, 60 + 30 * std::cos(5 * angle));
        c = ring > star ? Colour{0.1f, 0.3f, 0.8f} : Colour{0.95f, 0.75f, 0.15f};
        return std::max(ring, star);
    });
}

// The maker's logo: an orange hare's head, two long ears over a round face.
tools::RgbaImage MakerLogo()
{
    return Picture(300, 360, [](float x, float y, Colour& c) {
        // An ellipse 64 wide and 200 high, from y = 10 to 210. The factor 20 makes the edge steep:
        // the value passes 1 a twentieth of the way in from the rim. The lower ends reach into the
        // head, so no gap shows.
        const auto ear = [&](float cx) {
            return std::clamp(1.0f - std::hypot((x - cx) / 32.0f, (y - 110) / 100.0f), 0.0f, 1.0f) * 20.0f;
        };
        const float head = Disc(x, y, 150, 260, 90);
        const float eye = std::max(Disc(x, y, 120, 240, 12), Disc(x, y, 180, 240, 12));
        // The eyes only choose the colour; they lie wholly inside the head, so they need no
        // coverage of their own.
        c = eye > 0.5f ? Colour{0.1f, 0.1f, 0.1f} : Colour{0.95f, 0.5f, 0.1f};
        return std::max({ear(105), ear(195), head});
    });
}

// The engine's logo: a green cog.
tools::RgbaImage EngineLogo()
{
    return Picture(320, 320, [](float x, float y, Colour& c) {
        const float angle = std::atan2(y - 160, x - 160);
        // Eight times round, the rim steps out from 115 to 145 where the cosine is above 0.2,
        // which makes the teeth a little narrower in angle than the gaps.
        const float teeth = std::cos(8 * angle) > 0.2f ? 145.0f : 115.0f;
        const float cog = std::min(Disc(x, y, 160, 160, teeth), 1.0f - Disc(x, y, 160, 160, 50));
        c = {0.15f, 0.65f, 0.3f};
        return cog;
    });
}

std::vector<std::uint8_t> CinematicSheet()
{
    tools::TextSheetSource sheet;
    sheet.languages = {"Left", "Right", "English", "English Audio", "Special Background"};
    sheet.keys = {"1_01", "1_02", "1_03"};
    // Five strings per row in the order of the languages, and as many rows as keys.
    sheet.strings = {
        {"Hoppel_1", "", "A bright morning in the <1>Hoppel<0> house.", "Voice_Hoppel", "House_1"},
        {"Hoppel_2", "Nibbles_1", "The coins have rolled away, all over the house!", "Voice_Nibbles", "House_1"},
        {"<Hoppel_2", "Nibbles_2", "Find them before dinner, and mind the stairs.", "Voice_Nibbles", "House_1"},
    };
    return tools::WriteTextSheet(sheet);
}

}  // namespace

// Needs the files that the lambda below reads to lie in the folder already. ReadFile throws at the
// first one missing, and the volumes packed before that stay behind.
void WriteDemoGameVolumes(const std::string& folder)
{
    const auto written = [&](const char* name) {
        // A file keeps its name inside the volume; only its bytes are read here.
        return std::pair{std::string(name), tools::ReadFile(folder + "/" + name)};
    };
    PackDemoVolume(folder, "boot.vol", {written("Talvenor.text"), written("pc.text"), written("pc_cursor.image")});
    PackDemoVolume(folder, "Splash_Legal.vol", {{"Legal.image", CentredImage(Legal())}});
    PackDemoVolume(folder, "splash_LV.vol", {{"LV_Logo.image", CentredImage(LicensorLogo())}});
    PackDemoVolume(folder, "splash_TV.vol", {{"TV_Logo.image", CentredImage(MakerLogo())}});
    PackDemoVolume(folder, "splash_OS.vol", {{"EngineOstrel.image", CentredImage(EngineLogo())}});
    PackDemoVolume(folder, "loading.vol", {written("loading.anim")});
    std::vector<DemoFile> permanent = {written("DedorivIvodor_BTN_Wide_Small.font"),
                                       written("DedorivIvodor_BTN_Wide_XS.font"),
                                       written("DedorivIvodor_BTN_Wide_XXS.font"),
                                       written("button_normal.image"),
                                       written("button_highlighted.image"),
                                       written("button_disabled.image"),
                                       written("panel.image"),
                                       written("messageBox.image"),
                                       written("pauseScreen_btn.image"),
                                       written("selectBracket_topLeft.image"),
                                       written("selectBracket_topRight.image"),
                                       written("selectBracket_bottomLeft.image"),
                                       written("selectBracket_bottomRight.image"),
                                       {"MenuMove.wave", DemoTune({880}, 0.06f, 0.5f)},
                                       {"MenuSelect.wave", DemoTune({660, 990}, 0.07f, 0.6f)},
                                       {"SFX_Negative_UI.wave", DemoTune({220, 180}, 0.1f, 0.6f)},
                                       {"Pause.wave", DemoTune({523, 392}, 0.1f, 0.6f)},
                                       written("Tutorial_QMark.model"),
                                       written("Coin.model")};
    for (const char* loot : {"Coin_Gold.model", "Coin_Plat.model", "Apple.model", "Banana.model", "Blueberry.model",
                             "Cherry.model", "Pineapple.model", "Strawberry.model", "Watermelon.model"})
        permanent.push_back(written(loot));
    // The loop keeps the returned list alive until it ends, so the sounds can be moved out instead
    // of copied.
    for (auto& sound : DemoEntitySounds())
        permanent.push_back(std::move(sound));
    for (auto& sound : DemoEffectSounds())
        permanent.push_back(std::move(sound));
    permanent.push_back(NavOptionPicture());
    AppendMissing(permanent, DemoControlsArt());
    // Moved away here, so anything meant for this volume must be added above.
    PackDemoVolume(folder, "permanent.vol", std::move(permanent));
    std::vector<DemoFile> front_end = FrontEndPictures();
    front_end.push_back(
        {"TitleMusic.wave",
         DemoTune({392, 494, 587, 494, 523, 659, 587, 0, 392, 440, 494, 587, 523, 494, 440, 0}, 0.25f, 0.4f)});
    front_end.push_back(written("3d_Menu_Planet.model"));
    front_end.push_back(DemoCredits());
    AppendMissing(front_end, StorePictures());
    PackDemoVolume(folder, "front_end.vol", std::move(front_end));
    PackDemoVolume(folder, "cin.vol", DemoCinematicArt());
    // The sheet has the file name that the later cinematics' volumes use too, so the volume's name
    // sets them apart.
    PackDemoVolume(folder, "d1.vol", {{"CinematicDialogs.text", CinematicSheet()}});
    PackDemoVolume(folder, "ch_3.vol", {written("Ch_Standard.model")});
}

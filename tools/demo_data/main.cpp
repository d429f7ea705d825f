// Writes the demo data set into a folder: "demo.texture", a 256 x 256 BC1 picture of coloured
// tiles over a gradient, with a thin frame so that its edges show; the three fonts of the
// heads-up display and the menus rendered from a TrueType font, each with an outline and a
// shadow variant; and the sheets "Talvenor.text" and "pc.text" in English, French and Spanish.
//
//   demo_data <folder> <font.ttf>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "font/FontBuilder.h"
#include "font/FontWriter.h"
#include "text_sheet/TextSheetWriter.h"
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

struct DemoFont {
    const char* name;
    unsigned pixelSize;
    unsigned outline;
};

constexpr DemoFont kFonts[] = {
    {"DedorivIvodor_BTN_Wide_Small.font", 26, 2},
    {"DedorivIvodor_BTN_Wide_XS.font", 19, 2},
    {"DedorivIvodor_BTN_Wide_XXS.font", 14, 1},
};

// Rows of key, English, French, Spanish; markup switches to the bold face and to font slot 1.
constexpr const char* kTalvenor[][4] = {
    {"menu_new_game", "<b>New game</b>", "<b>Nouvelle partie</b>", "<b>Nueva partida</b>"},
    {"menu_continue", "Continue", "Continuer", "Continuar"},
    {"menu_options", "Options", "Options", "Opciones"},
    {"menu_quit", "Quit", "Quitter", "Salir"},
    {"hud_coins", "Coins: <b>*</b> 0/100", "Pièces : <b>*</b> 0/100", "Monedas: <b>*</b> 0/100"},
    {"save_corrupt", "The save file is damaged. A new one will be made - your progress starts again.",
     "La sauvegarde est endommagée. Une nouvelle sera créée : votre progression recommence.",
     "El archivo de guardado está dañado. Se creará uno nuevo: tu progreso empieza de nuevo."},
    {"level_complete", "Stage complete!\n<1>Press any button</1>",
     "Niveau terminé !\n<1>Appuyez sur un bouton</1>", "¡Nivel completado!\n<1>Pulsa cualquier botón</1>"},
};

constexpr const char* kPc[][4] = {
    {"pc_press_key", "Press <b>Enter</b> to start", "Appuyez sur <b>Entrée</b> pour commencer",
     "Pulsa <b>Intro</b> para empezar"},
    {"pc_controls", "Arrow keys move - Space jumps - <i>Esc</i> pauses",
     "Flèches : bouger - Espace : sauter - <i>Échap</i> : pause",
     "Flechas: mover - Espacio: saltar - <i>Esc</i>: pausa"},
    {"pc_resolution", "Resolution", "Résolution", "Resolución"},
};

template <std::size_t N> tools::TextSheetSource Sheet(const char* const (&rows)[N][4])
{
    tools::TextSheetSource sheet;
    sheet.languages = {"English", "French", "Spanish"};
    for (const auto& row : rows) {
        sheet.keys.push_back(row[0]);
        sheet.strings.emplace_back(row + 1, row + 4);
    }
    return sheet;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& file)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out)
        std::fprintf(stderr, "demo_data: cannot write %s\n", path.c_str());
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_data <folder> <font.ttf>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::uint8_t> picture = DemoPicture();
    bool written = Write(folder + "/demo.texture",
                         tools::WriteTexture(picture.data(), kSide, kSide, tools::TextureFormat::Bc1));
    try {
        for (const DemoFont& font : kFonts) {
            tools::FontBuildOptions options;
            options.pixelSize = font.pixelSize;
            options.outlineRadius = font.outline;
            options.codePoints = tools::DefaultFontCodePoints();
            written &=
                Write(folder + "/" + font.name, tools::WriteFont(tools::BuildFontSource(argv[2], options)));
        }
        written &= Write(folder + "/Talvenor.text", tools::WriteTextSheet(Sheet(kTalvenor)));
        written &= Write(folder + "/pc.text", tools::WriteTextSheet(Sheet(kPc)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_data: %s\n", error.what());
        return 1;
    }
    return written ? 0 : 1;
}

/*
 * Turns one TrueType face into three font files and gathers the wording of the menus and the game
 * into two text sheets. A font entry becomes build options, then a built font, then a file; a text
 * row becomes a key and its translations, held at the same index of a sheet. One sheet comes
 * straight from its table, while the other starts from a table and takes in the rows of
 * FrontEndTexts and then of StoreTexts, whose step checks the keys gathered so far.
 */
#include "ui/DemoText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "font/FontBuilder.h"
#include "font/FontWriter.h"
#include "text_sheet/TextSheetWriter.h"
#include "ui/DemoFrontEndText.h"
#include "ui/DemoStore.h"

namespace {

struct DemoFont {
    const char* name;
    unsigned pixelSize;
    unsigned outline;
};

// The name is the whole file name, as only the folder is put in front of it. The outline goes down
// with the size: 2 at 26 and 19 pixels, 1 at 14.
constexpr DemoFont kFonts[] = {
    {"DedorivIvodor_BTN_Wide_Small.font", 26, 2},
    {"DedorivIvodor_BTN_Wide_XS.font", 19, 2},
    {"DedorivIvodor_BTN_Wide_XXS.font", 14, 1},
};

// Rows of key, English, French, Spanish. Every screen lays these texts out plainly, in one font.
constexpr const char* kTalvenor[][4] = {
    {"menu_new_game", "New game", "Nouvelle partie", "Nueva partida"},
    {"menu_continue", "Continue", "Continuer", "Continuar"},
    {"menu_options", "Options", "Options", "Opciones"},
    {"menu_quit", "Quit", "Quitter", "Salir"},
    {"hud_coins", "Coins: * 0/100", "Pièces : * 0/100", "Monedas: * 0/100"},
    {"save_corrupt", "The save file is damaged. The slots that can still be read are kept; the others start again.",
     "La sauvegarde est endommagée. Les emplacements encore lisibles sont gardés ; les autres recommencent.",
     "El archivo de guardado está dañado. Se conservan las ranuras que aún se pueden leer; las demás empiezan de "
     "nuevo."},
    {"level_complete", "Stage complete!\nPress any button", "Niveau terminé !\nAppuyez sur un bouton",
     "¡Nivel completado!\nPulsa cualquier botón"},
    {"ok", "OK", "OK", "Aceptar"},
    {"cancel", "Cancel", "Annuler", "Cancelar"},
    {"yes", "Yes", "Oui", "Sí"},
    {"no", "No", "Non", "No"},
    {"are_you_sure", "Are you sure?", "Êtes-vous sûr ?", "¿Seguro?"},
    {"paused", "Paused", "Pause", "Pausa"},
    {"model_select", "Choose your animal", "Choisis ton animal", "Elige tu animal"},
    {"skin_select", "Choose a coat", "Choisis un pelage", "Elige un pelaje"},
    {"pause_resume", "Resume", "Reprendre", "Continuar"},
    {"select_options", "Options", "Options", "Opciones"},
    {"pause_quit", "Quit level", "Quitter le niveau", "Salir del nivel"},
    {"controls", "Controls", "Commandes", "Controles"},
    {"volume_music", "Music", "Musique", "Música"},
    {"volume_SFX", "Sound effects", "Effets sonores", "Efectos de sonido"},
    {"fullscreen", "Full screen", "Plein écran", "Pantalla completa"},
    {"windowed", "Window", "Fenêtre", "Ventana"},
    {"credits", "Credits", "Crédits", "Créditos"},
    {"TUT_PIT_title", "Mind the edge", "Attention au bord", "Cuidado con el borde"},
};

// The columns are those of kTalvenor. The key save_corrupt stands in both tables with the same
// wording, and nothing here compares the two sheets, so a change to that text has to be made
// twice.
constexpr const char* kPc[][4] = {
    {"pc_press_key", "Press Enter to start", "Appuyez sur Entrée pour commencer", "Pulsa Intro para empezar"},
    {"pc_controls", "Arrow keys move - Space jumps - Esc pauses", "Flèches : bouger - Espace : sauter - Échap : pause",
     "Flechas: mover - Espacio: saltar - Esc: pausa"},
    {"pc_resolution", "Resolution", "Résolution", "Resolución"},
    {"save_corrupt", "The save file is damaged. The slots that can still be read are kept; the others start again.",
     "La sauvegarde est endommagée. Les emplacements encore lisibles sont gardés ; les autres recommencent.",
     "El archivo de guardado está dañado. Se conservan las ranuras que aún se pueden leer; las demás empiezan de "
     "nuevo."},
    {"save_fatal", "The game cannot be saved. Play goes on, but progress is not kept.",
     "Impossible de sauvegarder. Le jeu continue, sans garder la progression.",
     "No se puede guardar. El juego sigue, pero no se guarda el progreso."},
    {"save_in_use", "Another copy of the game is using the save. Play goes on, but progress is not kept.",
     "Une autre copie du jeu utilise la sauvegarde. Le jeu continue, sans garder la progression.",
     "Otra copia del juego está usando el guardado. El juego sigue, pero no se guarda el progreso."},
    {"save_unreadable", "The save file cannot be read. It is left as it is; play goes on, but progress is not kept.",
     "Impossible de lire la sauvegarde. Elle est laissée telle quelle ; le jeu continue, sans garder la progression.",
     "No se puede leer el archivo de guardado. Se deja como está; el juego sigue, pero no se guarda el progreso."},
    {"move_up", "Move up", "Monter", "Subir"},
    {"move_down", "Move down", "Descendre", "Bajar"},
    {"move_left", "Move left", "Aller à gauche", "Ir a la izquierda"},
    {"move_right", "Move right", "Aller à droite", "Ir a la derecha"},
    {"drop", "Drop", "Lâcher", "Soltar"},
    {"weak", "Weak attack", "Attaque faible", "Ataque débil"},
    {"strong", "Strong attack", "Attaque forte", "Ataque fuerte"},
    {"interact", "Interact", "Interagir", "Interactuar"},
    {"jump", "Jump", "Sauter", "Saltar"},
    {"pause", "Pause", "Pause", "Pausa"},
    {"key_W", "W", "W", "W"},
    {"key_S", "S", "S", "S"},
    {"key_A", "A", "A", "A"},
    {"key_D", "D", "D", "D"},
    {"key_U", "U", "U", "U"},
    {"key_P", "P", "P", "P"},
    {"key_O", "O", "O", "O"},
    {"key_I", "I", "I", "I"},
    {"key_Space", "Space", "Espace", "Espacio"},
    {"key_Escape", "Esc", "Échap", "Esc"},
    {"TUT_PIT_text", "Past the south edge of the yard is a pit. Fall in and you start again at the last checkpoint.",
     "Au-delà du bord sud de la cour, un gouffre. Qui y tombe repart du dernier point de contrôle.",
     "Tras el borde sur del patio hay un foso. Si caes, vuelves al último punto de control."},
};

// Turns a table into a sheet. Taking the array by reference lets the compiler deduce the row count
// N, so a table can grow without a count to keep in step. A row has to fill its four columns: a
// shorter one still compiles, with null pointers in the last places.
template <std::size_t N>
tools::TextSheetSource Sheet(const char* const (&rows)[N][4])
{
    tools::TextSheetSource sheet;
    // The order has to be that of columns 1 to 3, because the strings below carry no language of
    // their own.
    sheet.languages = {"English", "French", "Spanish"};
    for (const auto& row : rows) {
        sheet.keys.push_back(row[0]);
        // The end pointer is one past the last column, so the range holds row[1] to row[3]: for
        // the key ok, that is OK, OK and Aceptar.
        sheet.strings.emplace_back(row + 1, row + 4);
    }
    return sheet;
}

}  // namespace

void WriteDemoText(const std::string& folder, const tools::FontFace& trueTypeFont)
{
    for (const DemoFont& font : kFonts) {
        tools::FontBuildOptions options;
        options.pixelSize = font.pixelSize;
        options.outlineRadius = font.outline;
        options.codePoints = tools::DefaultFontCodePoints();
        // The font is built and encoded before ReplaceFile is called, so a build that throws
        // leaves this font's file untouched; the fonts of earlier rounds stay written.
        tools::ReplaceFile(folder + "/" + font.name, tools::WriteFont(tools::BuildFontSource(trueTypeFont, options)));
    }
    tools::TextSheetSource talvenor = Sheet(kTalvenor);
    // These rows go in without a look at the keys present, so a key here must not repeat one of
    // kTalvenor, or it would stand in the sheet twice.
    for (const auto& row : FrontEndTexts()) {
        talvenor.keys.push_back(row[0]);
        talvenor.strings.emplace_back(row.begin() + 1, row.end());
    }
    for (const auto& row : StoreTexts()) {
        // A key already in the sheet keeps its earlier wording and the store's row is dropped. As
        // the list grows within the loop, a key repeated among the store's own rows is also taken
        // only once.
        if (std::find(talvenor.keys.begin(), talvenor.keys.end(), row[0]) != talvenor.keys.end())
            continue;
        talvenor.keys.push_back(row[0]);
        talvenor.strings.emplace_back(row.begin() + 1, row.end());
    }
    tools::ReplaceFile(folder + "/Talvenor.text", tools::WriteTextSheet(talvenor));
    tools::ReplaceFile(folder + "/pc.text", tools::WriteTextSheet(Sheet(kPc)));
}

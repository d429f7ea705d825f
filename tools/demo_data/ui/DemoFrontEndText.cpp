/*
 * Holds the wording of the front-end screens as a constant table, one row per text, with the key
 * first and its translations after it in a fixed column order. The table is built on the first
 * call, and every call hands out the same one, so callers read it in place and cannot change it.
 */
#include "ui/DemoFrontEndText.h"

const std::vector<std::array<const char*, 4>>& FrontEndTexts()
{
    // The column alone tells the language, so a row needs all four strings even where they agree,
    // as "one" does with "1" three times. A row with only three would still compile and leave a
    // null pointer in the Spanish column, while a fifth string would not compile. The accented
    // letters sit in plain char literals, so their bytes depend on the encoding the compiler uses
    // for them.
    static const std::vector<std::array<const char*, 4>> rows = {
        {"back_lbl", "Back", "Retour", "Atrás"},
        {"select", "Select", "Choisir", "Elegir"},
        {"exit", "Exit", "Quitter", "Salir"},
        {"exit_game", "Leave the game?", "Quitter le jeu ?", "¿Salir del juego?"},
        {"click_go_to_start", "Start", "Jouer", "Jugar"},
        {"file_select_lbl", "Choose a file", "Choisissez une partie", "Elige una partida"},
        {"main_new_game", "New game", "Nouvelle partie", "Nueva partida"},
        {"main_erase", "Erase", "Effacer", "Borrar"},
        {"main_copy", "Copy", "Copier", "Copiar"},
        {"erase_dlg_txt", "Choose the file to erase", "Choisissez la partie à effacer", "Elige la partida que borrar"},
        {"copy_from_dlg_txt", "Choose the file to copy", "Choisissez la partie à copier",
         "Elige la partida que copiar"},
        {"copy_to_dlg_txt", "Choose where to copy it", "Choisissez où la copier", "Elige dónde copiarla"},
        {"erase_file", "Erase this file for good?", "Effacer définitivement cette partie ?",
         "¿Borrar esta partida para siempre?"},
        {"copy_file", "Copy the file here?", "Copier la partie ici ?", "¿Copiar la partida aquí?"},
        {"mode_select_lbl", "Where to?", "Où aller ?", "¿Adónde?"},
        {"select_levels", "Levels", "Niveaux", "Niveles"},
        {"select_store", "Store", "Boutique", "Tienda"},
        {"world_select_lbl", "Choose a world", "Choisissez un monde", "Elige un mundo"},
        {"world_suburbia", "Suburbia", "Banlieue", "Afueras"},
        {"world_M_town", "Mountain Town", "Ville des monts", "Pueblo del monte"},
        {"world_VEXCO", "The Works", "L'usine", "La fábrica"},
        {"world_Kove", "The Cove", "La crique", "La cala"},
        {"level_select_lbl", "Choose a level", "Choisissez un niveau", "Elige un nivel"},
        {"one", "1", "1", "1"},
        {"two", "2", "2", "2"},
        {"go", "Go", "Go", "Ya"},
        {"Hoppel_house", "The House", "La maison", "La casa"},
        {"mall", "The Mall", "Le centre commercial", "El centro comercial"},
        {"cheese_mines", "Cheese Mines", "Mines de fromage", "Minas de queso"},
        {"Area_91", "Area 91", "Zone 91", "Zona 91"},
        {"vexco_assembly", "Assembly Line", "Chaîne de montage", "Cadena de montaje"},
        {"vexco_labs", "The Labs", "Les labos", "Los laboratorios"},
        {"ghost_ship", "Ghost Ship", "Vaisseau fantôme", "Barco fantasma"},
        {"graveyard", "Graveyard", "Cimetière", "Cementerio"},
    };
    // The reference stays good after the return because the rows are static, and the pointers in
    // them are to string literals, which last as long as the program.
    return rows;
}

#include "ui/DemoFrontEndText.h"

const std::vector<std::array<const char*, 4>>& FrontEndTexts()
{
    static const std::vector<std::array<const char*, 4>> rows = {
        {"back_lbl", "Back", "Retour", "Atrás"},
        {"select", "Select", "Choisir", "Elegir"},
        {"exit", "Exit", "Quitter", "Salir"},
    };
    return rows;
}

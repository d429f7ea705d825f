#pragma once
// The game's two text sheets, "Talvenor.text" (the game's texts) and "pc.text" (those of the
// desktop version: keyboard and mouse prompts), and the lookup of a text key in them. The
// language is always "English".

#include <boost/shared_ptr.hpp>

#include "Ostrel/core/Reference.h"
#include "Ui/TextSheet/TextSheet.h"

namespace tal {

struct localization {
    Ostrel::Reference<Ostrel::TextSheet> main_sheet;
    Ostrel::Reference<Ostrel::TextSheet> pc_sheet;
};

// Loads both sheets; a sheet that cannot be loaded throws the engine's exception.
boost::shared_ptr<localization> make_localization();

// The key's text, matched in any letter case; "<String not found>" for a key the sheet lacks.
// The text stays valid while the service lives.
const char* localize(const localization* texts, const char* key);
const char* localize_pc(const localization* texts, const char* key);

}  // namespace tal

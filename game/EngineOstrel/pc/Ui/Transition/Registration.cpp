#include "Gx/Modules/Modules.h"
#include "Ui/Transition/Transition.h"

// Static initialisers of different sources run in no fixed order: the graphics modules are
// registered first here, so that the transition's index follows theirs whichever runs first.
extern "C" {
extern const bool ostrel_ui_transition_registered;
const bool ostrel_ui_transition_registered =
    (Ostrel::Gx::RegisterEngineModules(), Ostrel::Transition::Register(), true);
}

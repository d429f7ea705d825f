#pragma once
// The rule every dialog keeps for the arrows. The ids that can hold a dialog's focus are its focus
// (0 while it has none, where the first arrow puts it), every enabled member that a click
// focuses (a 999998 member's click confirms the focus instead) and every id the arrows lead to
// from these. From each, every arrow leads to an id that a member carries, enabled or not, or
// stays. An arrow without a link leaves the arrows stuck until a click; one to an id that no
// member carries takes the focus where no brackets show it and confirm is refused.

#include <string>
#include <vector>

#include "Ui/Scene/Scene.h"

namespace uitest {

struct navigation_report {
    // The scene's dialogs, those queued for deletion aside.
    int dialogs = 0;
    // One line for each fault: the dialog by its order in the scene, the id, the arrow and where
    // it leads.
    std::vector<std::string> faults;
};

navigation_report navigation_faults(const Ostrel::Ui::Scene& scene);

}  // namespace uitest

/*
 * Walks the arrow links of each live dialog in a scene as a graph and reports the links that lead
 * to no member. navigation_faults finds the dialogs in the scene's object list, and faults_of
 * searches one of them, starting from the ids that can take the focus without an arrow.
 */
#include "navigation_faults.h"

#include <set>

#include "ui/dialog/members.h"

namespace uitest {

namespace {

// In the order of the arrow numbers 0 to 3 given to dialog_neighbour.
const char* const arrow_names[] = {"up", "down", "left", "right"};

std::vector<std::string> faults_of(const tal::dialog& box)
{
    std::set<int> carried;
    std::set<int> reached;
    std::vector<int> to_follow;
    // An id is queued only the first time it is met, so links that run in a circle still end the
    // search.
    const auto reach = [&](int id) {
        if (reached.insert(id).second)
            to_follow.push_back(id);
    };
    reach(box.focus == -1 ? 0 : box.focus);
    for (Ostrel::Ui::Control* member : tal::dialog_members(box)) {
        // Were -1 to enter carried, a missing link, which also reads -1, would pass as a good one.
        if (member->Id() < 0)
            continue;
        // Recorded before the enabled test, since an arrow may lead to a disabled member.
        carried.insert(member->Id());
        if (member->IsEnabled() && member->Id() != tal::dialog_confirm_focus_id)
            reach(member->Id());
    }
    std::vector<std::string> faults;
    while (!to_follow.empty()) {
        const int id = to_follow.back();
        to_follow.pop_back();
        for (int arrow = 0; arrow < 4; ++arrow) {
            const int next = tal::dialog_neighbour(box, arrow, id);
            if (next == id)
                continue;
            if (carried.count(next) != 0) {
                reach(next);
                continue;
            }
            faults.push_back("from " + std::to_string(id) + " " + arrow_names[arrow] + " to " +
                             (next == -1 ? "nothing (no link)" : std::to_string(next) + ", which no member carries"));
        }
    }
    return faults;
}

}  // namespace

navigation_report navigation_faults(const Ostrel::Ui::Scene& scene)
{
    navigation_report report;
    for (Ostrel::Ui::Object* object = scene.FirstObject(); object != nullptr; object = object->NextInScene()) {
        const auto* box = dynamic_cast<const tal::dialog*>(object);
        if (box == nullptr || box->IsQueuedForDeletion())
            continue;
        // Counted after the skip, so the numbers in the fault lines start at 1 and leave out
        // dialogs queued for deletion.
        ++report.dialogs;
        for (const std::string& fault : faults_of(*box))
            report.faults.push_back("dialog " + std::to_string(report.dialogs) + ": " + fault);
    }
    return report;
}

}  // namespace uitest

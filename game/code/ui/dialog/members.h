#pragma once
// The dialog's member walks: a copy of at most 70 member pointers in a fixed array, so that a walk
// allocates nothing and stays valid while the walk adds members (the brackets).

#include <array>

#include "ui/dialog/dialog.h"

namespace tal {

class dialog_members {
public:
    explicit dialog_members(const dialog& box) : m_count(box.GetMembers(m_members.data(), dialog_max_members)) {}

    Ostrel::Ui::Control* const* begin() const { return m_members.data(); }
    Ostrel::Ui::Control* const* end() const { return m_members.data() + m_count; }

private:
    std::array<Ostrel::Ui::Control*, dialog_max_members> m_members;
    int m_count;
};

}  // namespace tal

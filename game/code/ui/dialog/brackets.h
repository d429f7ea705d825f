#pragma once
// The four corner images that frame the focused member, made when first needed.

#include "ui/dialog/dialog.h"

namespace tal {

void make_brackets_if_missing(dialog& box);
// Around the member: its base position, out by half its normal image's size each way, each half
// rounded toward zero.
void place_brackets(dialog& box, const Ostrel::Ui::Control& member);
// Off the screen, at (-10000, 0).
void park_brackets(dialog& box);

}  // namespace tal

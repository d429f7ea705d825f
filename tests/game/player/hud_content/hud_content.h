#pragma once
// The HUD's content for tests, made with the kit into a data folder: every picture a solid block
// with its origin at its centre (the coin 20 x 20 yellow, the rest 2 x 2 blue), the heart fill a
// red 256 x 64 texture and the boss fill a green 1024 x 32 one, the font of 10-pixel blocks, and
// an arrow that is a white square lying flat, 2 units a side.

#include "engine/Ui/Support/ui_fixtures.h"

class hud_content_folder : public Ostrel::Testing::DataFolder {
public:
    hud_content_folder();
};

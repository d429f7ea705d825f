#pragma once
// Words drawn into pictures in the demo's lettering: the face its fonts are rendered from, at any
// size, so that a logo or a key cap reads as the menus' texts do.

#include <string>
#include <vector>

#include "font/FontWriter.h"

class Lettering {
public:
    // The text (UTF-8 is not needed: the demo's words are ASCII) at the pixel size; throws
    // std::runtime_error when the face cannot be read.
    Lettering(const std::string& text, unsigned pixelSize);

    // The box of the laid-out line, from the top of the tallest letter to the lowest descent.
    float Width() const { return float(m_width); }
    float Height() const { return float(m_height); }
    // Coverage 0 to 1 of the letters at a point of that box, (0, 0) at its top left; 0 outside.
    float Cover(float x, float y) const;
    // Coverage of the letters grown by the radius all round, for an outline under them.
    float Outline(float x, float y, float radius) const;

private:
    std::vector<float> m_cover;
    unsigned m_width = 0;
    unsigned m_height = 0;
};

#pragma once

#include <array>
#include <vector>

// The rows of "Talvenor.text" that the front-end screens show: key, English, French, Spanish.
const std::vector<std::array<const char*, 4>>& FrontEndTexts();

#pragma once
// The effects that run at named nodes of an entity's skeleton, tried in this order.

#include <array>

namespace tal {

struct effect_locator {
    const char* node;
    const char* effect;
};

const std::array<effect_locator, 26>& effect_locators();

}  // namespace tal

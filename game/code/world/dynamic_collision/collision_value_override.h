#pragma once
// A scoped base radius for sphere shapes of one exact name (case-sensitive), seen by every
// collision built while it lives. The program shares 4 slots; an override that finds none
// free changes nothing. Game thread only.

#include <string>

namespace tal {

class collision_value_override {
public:
    collision_value_override(const char* shape_name, float radius);
    ~collision_value_override();
    collision_value_override(const collision_value_override&) = delete;
    collision_value_override& operator=(const collision_value_override&) = delete;

    static constexpr int slot_count = 4;

    // The radius of the first registered override of the name, else default_radius.
    static float radius_of(const std::string& shape_name, float default_radius);

private:
    int m_slot = -1;
};

}  // namespace tal

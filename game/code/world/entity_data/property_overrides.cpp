/*
 * Holds fixed corrections to the properties of known models and finds them by model and property
 * name. Both lookups share one linear search and return a pointer into a constant table, so the
 * result stays valid for the whole run and null means the node's own value applies.
 */
#include "world/entity_data/property_overrides.h"

#include <cstring>

namespace tal {

namespace {

// Names must match in full and in case, so the "Button" rows do not cover "Button_Orange", which
// needs its own.
const bool_override bool_overrides[] = {
    {"Button", "Dynamic VFX", true},
    {"Button", "Toggle on Hit", true},
    {"Button", "World collision", true},
    {"Button_Orange", "Dynamic VFX", true},
    {"Button_Orange", "Toggle on Hit", true},
    {"Button_Orange", "World collision", true},
    {"Button_Blue", "Dynamic VFX", true},
    {"Button_Blue", "Toggle on Hit", true},
    {"Button_Blue", "World collision", true},
    {"Present_A", "World collision", true},
    {"Present_B", "World collision", true},
    {"Present_C", "World collision", true},
    {"Present_A", "Breakable", false},
    {"Safe", "World collision", true},
    {"LevelChest", "World collision", true},
    {"TreasureChest", "World collision", true},
    {"Breakable_Boxes", "Toggle on Hit", false},
    {"Breakable_Boxes", "Toggle on Weapon", true},
};

const string_override string_overrides[] = {
    {"Present_A", "Hit animation name", "Destroy"},
    {"TreasureChest", "At last frame", "Die"},
};

template <class Row, std::size_t N>
const Row* find_row(const Row (&rows)[N], const char* model, const char* property)
{
    // A node without a model name can have no row. The property name is not checked and must not
    // be null.
    if (model == nullptr || *model == '\0')
        return nullptr;
    // The first match wins, so a second row for the same pair would have no effect.
    for (const Row& row : rows) {
        if (std::strcmp(row.model, model) == 0 && std::strcmp(row.property, property) == 0)
            return &row;
    }
    return nullptr;
}

}  // namespace

const bool_override* find_bool_override(const char* model, const char* property)
{
    return find_row(bool_overrides, model, property);
}

const string_override* find_string_override(const char* model, const char* property)
{
    return find_row(string_overrides, model, property);
}

}  // namespace tal

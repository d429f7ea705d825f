#pragma once
// Corrections for known models, applied when their nodes are read, so that levels need not be
// exported again. A row matches the node's whole "Model name".

namespace tal {

struct bool_override {
    const char* model;
    const char* property;
    bool value;
};

struct string_override {
    const char* model;
    const char* property;
    const char* value;
};

// The first row of that model and property, or null.
const bool_override* find_bool_override(const char* model, const char* property);
const string_override* find_string_override(const char* model, const char* property);

}  // namespace tal

#pragma once

#include <string>

// Writes "demo.model", a cube in one material, into the folder; false when it cannot be written.
bool WriteDemoModel(const std::string& folder);

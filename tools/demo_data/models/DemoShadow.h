#pragma once

#include <string>

// Writes "Shadow02.texture" into the folder: a soft black disc, opaque at its centre and fading
// to clear at its rim, drawn blended under walking bodies. Throws when it cannot be written.
void WriteDemoShadow(const std::string& folder);

#pragma once
// The texture a renderer definition names by a path: the path's last component (after the last
// "/", else after the first ":") with "ture" appended, so that ".../spark.tex" names
// "spark.texture", cut to 63 characters.

#include <string>

#include "Gx/Texture/Texture.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel {

// Empty for an empty path.
std::string TextureNameFromPath(const char* path);
// The texture of that name, kept in name (64 bytes); an empty path gives no texture. A missing
// texture throws as GetTextureByName does.
Reference<Texture> TextureFromPath(const char* path, char (&name)[64]);

}  // namespace Ostrel

/*
 * Derives a texture name from a path and looks the texture up by it.
 */
#include "ParticleSystem/System/TextureFromPath.h"

#include <cstring>

namespace Ostrel {

std::string TextureNameFromPath(const char* path)
{
    if (path[0] == '\0')
        return {};
    const char* start = path;
    if (const char* slash = std::strrchr(path, '/'))
        start = slash + 1;
    else if (const char* colon = std::strchr(path, ':'))
        start = colon + 1;
    // The suffix completes the extension: "fx/smoke.tex" becomes "smoke.texture".
    std::string name = std::string(start) + "ture";
    // Leaves room for the terminator in the caller's 64-byte buffer.
    if (name.size() > 63)
        name.resize(63);
    return name;
}

Reference<Texture> TextureFromPath(const char* path, char (&name)[64])
{
    const std::string textureName = TextureNameFromPath(path);
    // Runs before the empty check, so name is set even when no texture is looked up.
    std::memcpy(name, textureName.c_str(), textureName.size() + 1);
    if (textureName.empty())
        return {};
    return GetTextureByName(name);
}

}  // namespace Ostrel

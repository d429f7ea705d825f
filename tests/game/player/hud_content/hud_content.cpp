/*
 * Builds a small set of HUD assets in memory and writes them into the folder under the names the
 * HUD loads. Pixel buffers from solid go either through block_image into pictures or straight into
 * textures, and the arrow is assembled as a mesh with one material. All the work is done in the
 * constructor, so a test has to create the folder before anything that reads from it.
 */
#include "game/player/hud_content/hud_content.h"

#include <array>
#include <cstdint>

#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "picture/PictureWriter.h"
#include "texture/TextureWriter.h"

namespace {

using rgba = std::array<std::uint8_t, 4>;

// The buffer holds four bytes a pixel, row after row without padding: 256 x 64 gives 65536 bytes.
std::vector<std::uint8_t> solid(unsigned width, unsigned height, rgba colour)
{
    std::vector<std::uint8_t> pixels;
    for (unsigned i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return pixels;
}

std::vector<std::uint8_t> block_image(unsigned side, rgba colour)
{
    // The second argument is the origin, half the side: 10, 10 for the coin and 1, 1 for the rest.
    return tools::WriteImage({side, side, solid(side, side, colour)}, {int(side / 2), int(side / 2)});
}

std::vector<std::uint8_t> arrow_model()
{
    // Normals and colours need one entry for each of the four positions.
    tools::MeshInput square;
    square.positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    square.normals.assign(4, {0, 1, 0});
    square.colours = {std::vector<std::array<float, 4>>(4, {1, 1, 1, 1})};
    // Both windings, so that it shows from either side.
    square.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    const tools::MeshRecordBytes mesh = tools::WriteMesh(square);
    tools::ResourceWriter resource;
    tools::MaterialInput white;
    white.name = "white";
    const std::uint32_t material = resource.AddMaterial(tools::WriteMaterial(white));
    // Every fragment group needs a material index, so the one material is repeated for as many
    // groups as the mesh was split into.
    resource.AddModel("arrow", -1, resource.AddMesh(mesh.record),
                      std::vector<std::uint32_t>(mesh.fragmentGroups.size(), material));
    return resource.Write();
}

}  // namespace

hud_content_folder::hud_content_folder()
{
    const rgba blue = {0, 0, 255, 255};
    for (const char* name :
         {"background_portal.image", "bling_small.image", "bling_large.image", "heart_meter.image", "boss_meter.image",
          "abilityShoes.image", "abilitySpring.image", "abilityMagnet.image", "abilityHeart.image",
          "abilityExplosion.image", "iconCoins.image", "iconClock.image", "longBanner.image", "scoreContainer.image"})
        Write(name, block_image(2, blue));
    Write("coin.image", block_image(20, {255, 255, 0, 255}));
    Write("meter_fill.texture",
          tools::WriteTexture(solid(256, 64, {255, 0, 0, 255}).data(), 256, 64, tools::TextureFormat::Rgba8));
    Write("boss_meter_fill.texture",
          tools::WriteTexture(solid(1024, 32, {0, 255, 0, 255}).data(), 1024, 32, tools::TextureFormat::Rgba8));
    Write("DedorivIvodor_BTN_Wide_Small.font", tools::WriteFont(Ostrel::Testing::BlockFont(10)));
    Write("ui_arrow.model", arrow_model());
}

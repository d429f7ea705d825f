#include "models/DemoClothing.h"

#include <cstdint>
#include <vector>

#include "files/Files.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "models/DemoBody.h"
#include "services/items/items.h"
#include "support/DemoVolume.h"

namespace {

constexpr float kLoose = 0.03f;

struct Category {
    std::uint32_t colour;
    DemoBox piece;  // worn where the item hides no part
};

// The catalogue's categories before the body's: the six that are worn, then glasses and chips.
const Category kCategories[8] = {
    {0xD03030, {kHead, {-0.1f, 1.45f, -0.05f}, {0.1f, 1.55f, 0.05f}}},      // hats: a bow on top
    {0xF0F0F0, {kArmR, {0.24f, 0.72f, -0.08f}, {0.4f, 0.76f, 0.08f}}},      // gloves: a bracelet
    {0x3060C0, {kSpine, {-0.27f, 0.9f, -0.2f}, {0.27f, 1.0f, 0.2f}}},       // shirts: a collar
    {0x405060, {kPelvis, {-0.23f, 0.45f, -0.18f}, {0.23f, 0.55f, 0.18f}}},  // pants: a belt
    {0x603820, {kLegL, {-0.21f, 0.08f, -0.09f}, {-0.05f, 0.12f, 0.09f}}},   // shoes: an anklet
    {0x30A050, {kSpine, {-0.18f, 0.65f, -0.38f}, {0.18f, 1.0f, -0.18f}}},   // bags: a backpack
    {0x202020, {kHead, {-0.15f, 1.32f, 0.24f}, {0.15f, 1.38f, 0.29f}}},     // furs: a pair of glasses
    {0xE0A020, {kSpine, {-0.04f, 0.7f, 0.17f}, {0.04f, 0.98f, 0.22f}}},     // chips: a tie
};

DemoBox Loose(DemoBox box)
{
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] -= kLoose;
        box.high[axis] += kLoose;
    }
    return box;
}

std::vector<DemoBox> Shape(int category, std::uint32_t hidden)
{
    std::vector<DemoBox> boxes;
    for (int part = 0; part < 10; ++part)
        if ((hidden >> part & 1) != 0)
            for (const DemoBox& box : DemoPartShape(part))
                boxes.push_back(Loose(box));
    if (boxes.empty())
        boxes.push_back(kCategories[category].piece);
    return boxes;
}

std::vector<std::uint8_t> Model(const std::string& name, const std::vector<DemoBox>& boxes, std::uint32_t colour)
{
    const tools::RigInput rig = DemoAvatarRig();
    const tools::MeshRecordBytes mesh = tools::WriteMesh(DemoBoxMesh(rig, boxes));
    tools::MaterialInput material;
    material.name = name;
    tools::MaterialLayerDefinition layer;
    layer.colour = colour;
    material.definitions = {layer};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    tools::ResourceWriter resource;
    const std::uint32_t paint = resource.AddMaterial(tools::WriteMaterial(material));
    const std::uint32_t skeleton = resource.AddRig("Avatar", tools::WriteRig(rig));
    resource.AddModel(name, std::int32_t(skeleton), resource.AddMesh(mesh.record),
                      std::vector<std::uint32_t>(mesh.fragmentGroups.size(), paint));
    return resource.Write();
}

}  // namespace

void WriteDemoClothing(const std::string& folder)
{
    // Every item, so that the store can try any of them on; only what is worn has a volume to mount.
    for (int category = 0; category < 8; ++category) {
        for (int item = 0; item < tal::item_count(category); ++item) {
            const tal::item_record& record = *tal::get_item(category, item);
            const std::string file = record.model;
            const std::vector<std::uint8_t> bytes = Model(
                file.substr(0, file.find('.')), Shape(category, record.covered_parts), kCategories[category].colour);
            tools::ReplaceFile(folder + "/" + file, bytes);
            if (tal::is_wearable_category(category))
                PackDemoVolume(folder,
                               std::string("cac_") + tal::item_category_name(category) + "_" + record.id + ".vol",
                               {{file, bytes}});
        }
    }
    tools::ReplaceFile(folder + "/Char_Creation.model",
                       Model("Char_Creation", {{0, {-0.8f, -0.05f, -0.8f}, {0.8f, 0.0f, 0.8f}}}, 0x808080));
}

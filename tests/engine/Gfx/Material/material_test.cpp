// Materials over the recording backend: layers, opacity and translucency built from records,
// the setters and the change counter, clones, sharing, and what a material record must hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Gfx/Material/Material.h"
#include "Gx/Context/GlobalContext.h"
#include "Win/DataFile/Manager.h"
#include "d3d11/recording.h"
#include "model/MaterialWriter.h"
#include "model/ResourceWriter.h"
#include "support/data_folder.h"
#include "support/error_text.h"
#include "texture/TextureWriter.h"

namespace Ostrel {
namespace {

using testsupport::ErrorOf;
using tools::MaterialInput;

// A 4x4 Rgba8 picture of 64 bytes, each byte set to the given value, so the colour channels follow
// the alpha too. The tests need only the alpha: 255 makes an opaque texture, while 128 makes one
// that turns a material translucent when it is the first layer.
std::vector<std::uint8_t> TextureFile(std::uint8_t alpha)
{
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, alpha);
    return tools::WriteTexture(pixels.data(), 4, 4, tools::TextureFormat::Rgba8);
}

// The colour is 0xRRGGBB. Everything else keeps the writer's defaults, so the layer has no texture
// and no transform.
tools::MaterialLayerDefinition Colour(std::uint32_t colour)
{
    tools::MaterialLayerDefinition definition;
    definition.colour = colour;
    return definition;
}

// The name goes in without its extension: "stone" is loaded from "stone.texture". A wrap of 3
// reads back as wrapU 1, and 0 as wrapU and wrapV both 0. The parameter is set to 7 so that the
// read-back has a distinct value to look for.
tools::MaterialLayerDefinition Textured(const std::string& name, std::uint8_t wrap = 3)
{
    tools::MaterialLayerDefinition definition;
    definition.texture = name;
    definition.wrap = wrap;
    definition.parameter = 7;
    return definition;
}

// Each of the six slots holds an index into the definitions, or N for none. Slots 0 to 2 feed the
// layers of the same number, slot 4 sets the opacity and slot 5 feeds layer 4. Two slots may name
// the same definition.
MaterialInput Input(std::vector<tools::MaterialLayerDefinition> definitions, std::array<std::uint8_t, 6> slots,
                    std::string name = "")
{
    MaterialInput input;
    input.name = std::move(name);
    input.definitions = std::move(definitions);
    input.slots = slots;
    return input;
}

constexpr std::uint8_t N = MaterialInput::kNone;

// Materials keep their order, so a position in the vector is the index to give Material::Get.
std::vector<std::uint8_t> Block(const std::vector<MaterialInput>& materials)
{
    tools::ResourceWriter writer;
    for (const MaterialInput& material : materials)
        writer.AddMaterial(tools::WriteMaterial(material));
    return writer.Write();
}

class MaterialTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder has to be in place before the context is made, as the context is to run
        // over it.
        platform::d3d11::InstallBackend(m_recorder);
        m_context = Gx::GlobalContext::MakeRefDefault();
        m_data.Write("stone.texture", TextureFile(255));
        m_data.Write("glass.texture", TextureFile(128));
    }
    void TearDown() override
    {
        // References local to a test body are gone by now, so once the context is released too,
        // anything still registered has been leaked by the code under test. The backend is taken
        // out last, after everything that may use it.
        m_context.reset();
        EXPECT_FALSE(ResourceRegistry::TryGet()) << "a resource object was left alive";
        EXPECT_EQ(GetLiveTextureCount(), 0u);
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
        platform::d3d11::InstallBackend(nullptr);
    }

    testsupport::DataFolder m_data{"material_test"};
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::GlobalContext> m_context;
};

TEST_F(MaterialTest, RecordsGiveLayersOpacityAndTranslucency)
{
    // The six values are a 2x2 basis by rows, (2, 0.5) and (-1, 3), followed by the translation
    // (0.25, 0.75).
    tools::MaterialLayerDefinition transformed = Textured("stone", 0);
    transformed.n = 2;
    transformed.values = {2, 0.5f, -1, 3, 0.25f, 0.75f};
    // A single value and no translation: only the first basis element is given, and loading must
    // fill the rest from the identity.
    tools::MaterialLayerDefinition backward = Colour(0x336699);
    backward.n = 1;
    backward.values = {-1};
    // Entry i here is checked against entry i of the expected table below, and i is also the
    // material's index in the file.
    const std::vector<MaterialInput> inputs = {
        Input({}, {N, N, N, N, N, N}),
        Input({Colour(0x000080)}, {N, N, N, N, 0, N}),
        Input({Textured("glass")}, {N, N, N, N, 0, N}),
        Input({Textured("stone"), Colour(0x336699)}, {0, N, N, N, N, 1}, "Rock+Scroll_U"),
        Input({Textured("glass")}, {0, N, N, N, N, N}),
        Input({transformed, backward}, {0, 1, 1, N, N, N}),
    };
    m_data.Write("set.model", Block(inputs));
    const Reference<Resource> resource = Resource::GetByName("set.model");
    struct Expected {
        bool layers[5];
        float opacity;
        bool translucent;
        const char* name;
    };
    // In the opacity slot a plain colour counts by its low byte, so 0x000080 gives 128/255 and
    // makes the material translucent, while a texture there changes neither value. In the first
    // slot a texture with alpha below 255 makes the material translucent though its opacity stays
    // 1. The last entry uses definition 1 for two layers.
    const Expected expected[] = {
        {{false, false, false, false, false}, 1.0f, false, ""},
        {{false, false, false, false, false}, 128.0f / 255.0f, true, ""},
        {{false, false, false, false, false}, 1.0f, false, ""},
        {{true, false, false, false, true}, 1.0f, false, "Rock+Scroll_U"},
        {{true, false, false, false, false}, 1.0f, true, ""},
        {{true, true, true, false, false}, 1.0f, false, ""},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Reference<Material> material = Material::Get(resource, int(i));
        for (int layer = 0; layer < 5; ++layer)
            EXPECT_EQ(material->GetLayer(layer) != nullptr, expected[i].layers[layer]) << i << " layer " << layer;
        EXPECT_FLOAT_EQ(material->GetOpacity(), expected[i].opacity) << i;
        EXPECT_EQ(material->IsTranslucent(), expected[i].translucent) << i;
        EXPECT_STREQ(material->GetName(), expected[i].name);
        // The counter starts at 1, not 0; the setter tests count on from there.
        EXPECT_EQ(material->GetChangeCounter(), 1u) << i;
        EXPECT_TRUE(material->DrawsFrontFaces());
        EXPECT_FALSE(material->DrawsBackFaces());
    }

    const Reference<Material> rock = Material::Get(resource, 3);
    // A textured layer without a colour of its own reads back as white, and without a transform it
    // is marked as identity.
    const MaterialLayer& diffuse = *rock->GetLayer(0);
    EXPECT_THAT(diffuse.colour, testing::ElementsAre(1, 1, 1, 1));
    ASSERT_TRUE(diffuse.texture);
    EXPECT_STREQ(diffuse.texture->GetFile().Name(), "stone.texture");
    EXPECT_EQ(diffuse.wrapU, 1);
    EXPECT_EQ(diffuse.parameter, 7);
    EXPECT_EQ(diffuse.identity, 1);
    const MaterialLayer& light = *rock->GetLayer(4);
    EXPECT_FALSE(light.texture);
    EXPECT_THAT(light.colour, testing::ElementsAre(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1));

    const Reference<Material> moved = Material::Get(resource, 5);
    const MaterialLayer& layer = *moved->GetLayer(0);
    EXPECT_EQ(layer.wrapU, 0);
    EXPECT_EQ(layer.wrapV, 0);
    EXPECT_EQ(layer.identity, 0);
    // The 2x2 basis fills the upper left corner; the third row and column come from the identity,
    // as does the zero z of the translation.
    const float basis[3][3] = {{2, 0.5f, 0}, {-1, 3, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(layer.transform.basis.m[r][c], basis[r][c]) << r << ", " << c;
    EXPECT_EQ(layer.transform.t.x, 0.25f);
    EXPECT_EQ(layer.transform.t.y, 0.75f);
    EXPECT_EQ(layer.transform.t.z, 0.0f);
    // The one stored value replaces only m[0][0]; m[1][1] stays 1.
    EXPECT_EQ(moved->GetLayer(1)->transform.basis.m[0][0], -1.0f);
    EXPECT_EQ(moved->GetLayer(1)->transform.basis.m[1][1], 1.0f);
}

// The counter may move only when a setter alters what the material shows, so setting the same
// value twice must count once.
TEST_F(MaterialTest, SettersCountOnlyRealChanges)
{
    m_data.Write("set.model", Block({Input({Colour(0x336699)}, {0, N, N, N, N, N})}));
    const Reference<Resource> resource = Resource::GetByName("set.model");
    const Reference<Material> material = Material::Get(resource, 0);
    const Reference<Texture> stone = GetTextureByName("stone.texture");
    const Reference<Texture> glass = GetTextureByName("glass.texture");
    // The counter is the total after the step, not the increase made by it.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint32_t counter;
        bool translucent;
    };
    Xfm<3, float> shifted;
    shifted.Identity();
    shifted.t.x = 0.5f;
    // The steps run in order on one material, each starting from the state the last one left, so
    // inserting or moving one shifts the later counters. A colour given along with a texture is
    // not compared: 0xFFFFFF over glass leaves the counter at 6. A transform counts only once the
    // layer has a texture, which is why the same call gives no change at 4 but moves 7 to 8.
    const Step steps[] = {
        {"SetAlpha(1) at opacity 1", [&] { material->SetAlpha(1); }, 1, false},
        {"SetAlpha(0.5)", [&] { material->SetAlpha(0.5f); }, 2, true},
        {"SetAlpha(0.5) again", [&] { material->SetAlpha(0.5f); }, 2, true},
        {"SetAlpha(1) back", [&] { material->SetAlpha(1); }, 3, false},
        {"SetDiffuse as it is", [&] { material->SetDiffuse(0x336699, {}, 1, 1); }, 3, false},
        {"SetDiffuse, new colour", [&] { material->SetDiffuse(0x102030, {}, 1, 1); }, 4, false},
        {"transform without a texture", [&] { material->SetTextureTransform(shifted); }, 4, false},
        {"SetDiffuse, translucent texture", [&] { material->SetDiffuse(0x102030, glass, 1, 1); }, 5, true},
        {"SetDiffuse, wrapping", [&] { material->SetDiffuse(0x102030, glass, 0, 1); }, 6, true},
        {"SetDiffuse, colour under a texture", [&] { material->SetDiffuse(0xFFFFFF, glass, 0, 1); }, 6, true},
        {"SetDiffuse, opaque texture", [&] { material->SetDiffuse(0xFFFFFF, stone, 0, 1); }, 7, false},
        {"transform with a texture", [&] { material->SetTextureTransform(shifted); }, 8, false},
        {"SetDiffuse as it is, textured", [&] { material->SetDiffuse(0xFFFFFF, stone, 0, 1); }, 8, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(material->GetChangeCounter(), step.counter) << step.what;
        EXPECT_EQ(material->IsTranslucent(), step.translucent) << step.what;
    }
    // The transform set in the last but one step survives the SetDiffuse after it, so the layer
    // still holds the shift and is no longer marked as identity.
    const MaterialLayer& diffuse = *material->GetLayer(0);
    EXPECT_EQ(diffuse.texture.Get(), stone.Get());
    EXPECT_EQ(diffuse.wrapU, 0);
    EXPECT_EQ(diffuse.identity, 0);
    EXPECT_EQ(diffuse.transform.t.x, 0.5f);
}

TEST_F(MaterialTest, SetDiffuseMakesTheFirstLayerWhenMissing)
{
    m_data.Write("set.model", Block({Input({}, {N, N, N, N, N, N})}));
    const Reference<Material> material = Material::Get(Resource::GetByName("set.model"), 0);
    // With no first layer the call must neither create one nor count as a change. The final
    // counter of 2 is the initial 1 plus the SetDiffuse alone.
    material->SetTextureTransform(Xfm<3, float>().Identity());
    EXPECT_EQ(material->GetLayer(0), nullptr) << "a transform needs a first layer";
    material->SetDiffuse(0x800000, {}, 1, 1);
    ASSERT_NE(material->GetLayer(0), nullptr);
    EXPECT_FLOAT_EQ(material->GetLayer(0)->colour[0], 128.0f / 255.0f);
    EXPECT_EQ(material->GetChangeCounter(), 2u);
}

// A clone shares its textures with the source but has its own name, opacity and layers, and stays
// out of the registry.
TEST_F(MaterialTest, ClonesArePrivateCopies)
{
    m_data.Write("set.model", Block({Input({Textured("stone")}, {0, N, N, N, N, N}, "Rock")}));
    const Reference<Resource> resource = Resource::GetByName("set.model");
    const Reference<Material> shared = Material::Get(resource, 0);
    EXPECT_EQ(Material::Get(resource, 0).Get(), shared.Get());
    Reference<Material> clone = Material::Clone(shared);
    EXPECT_NE(clone.Get(), shared.Get());
    EXPECT_STREQ(clone->GetName(), "Rock");
    // This compares the pointers, not the text, which the line before has shown to be equal.
    EXPECT_NE(clone->GetName(), shared->GetName()) << "a clone owns its name";
    EXPECT_EQ(clone->GetLayer(0)->texture.Get(), shared->GetLayer(0)->texture.Get());
    EXPECT_EQ(clone->GetChangeCounter(), shared->GetChangeCounter());
    clone->SetAlpha(0.25f);
    EXPECT_TRUE(clone->IsTranslucent());
    EXPECT_FALSE(shared->IsTranslucent());
    EXPECT_EQ(Material::Get(resource, 0).Get(), shared.Get()) << "the clone is not cached";
    // Two materials are alive here, yet only the shared one is counted.
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Material), 1u);
    // Cloning a clone and then dropping the source shows that the copy does not lean on it: the
    // name and the opacity of 0.25 must outlive it.
    const Reference<Material> second = Material::Clone(clone);
    clone.Reset();
    EXPECT_FLOAT_EQ(second->GetOpacity(), 0.25f);
    EXPECT_STREQ(second->GetName(), "Rock");
}

TEST_F(MaterialTest, EachBlockOfAFileHasItsOwnMaterials)
{
    std::vector<std::uint8_t> bytes = Block({Input({Colour(0xFF0000)}, {0, N, N, N, N, N})});
    // The second block's offset is the length of the first, so it must be taken before the other
    // bytes are appended.
    const std::uint32_t second = std::uint32_t(bytes.size());
    const std::vector<std::uint8_t> other = Block({Input({Colour(0x00FF00)}, {0, N, N, N, N, N})});
    bytes.insert(bytes.end(), other.begin(), other.end());
    m_data.Write("two.scene", bytes);
    const DataFile file = DataFile::Open("two.scene");
    // Both materials are index 0 of the same file and differ only in their block's offset. A cache
    // keyed by file and index alone would return the red one twice.
    const Reference<Material> red = Material::Get(Resource::Get(file, 0), 0);
    const Reference<Material> green = Material::Get(Resource::Get(file, second), 0);
    EXPECT_NE(red.Get(), green.Get());
    EXPECT_EQ(green->GetLayer(0)->colour[1], 1.0f);
}

TEST_F(MaterialTest, BadMaterialsAreRefusedNamingMaterialAndFault)
{
    // Twelve values, a 3x3 basis and three translation values, are the most a layer holds, so
    // raising either count by one must be refused.
    tools::MaterialLayerDefinition full = Colour(0x112233);
    full.n = 3;
    full.values = std::vector<float>(12, 1.0f);
    const std::vector<std::uint8_t> good = Block({Input({full, Textured("stone")}, {0, 1, N, N, N, N}, "Rock")});
    // Offsets are read from the good bytes through memcpy, which needs no alignment.
    auto get32 = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, &good[at], 4);
        return value;
    };
    auto put32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(&bytes[at], &value, 4);
    };
    // The word at 64 leads to the table of materials, whose first entry is the record's offset in
    // the block. Offsets inside the record, including those in its table of definitions, count
    // from the record's own start.
    const std::uint32_t record = get32(get32(64));
    const std::uint32_t table = record + get32(record + 24);
    const std::uint32_t first = record + get32(table);
    const std::uint32_t second = record + get32(table + 4);
    const std::string material = "Material 0 of \"bad.model\" ";
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string error;
    };
    // Each case spoils one value. The first two raise the basis size and the translation count of
    // definition 0, and the third points a slot at definition 200. A zero table offset leaves no
    // definitions, so even index 0 is outside. 0xFFFFF lies far beyond the end of this small
    // block.
    const Case cases[] = {
        {[&](auto& b) { b[first + 6] = 4; },
         material + "has layer definition 0 with a 4 x 4 basis and 3 translation values; a layer holds 3 x 3 and 3"},
        {[&](auto& b) { b[first + 7] = 4; },
         material + "has layer definition 0 with a 3 x 3 basis and 4 translation values; a layer holds 3 x 3 and 3"},
        {[&](auto& b) { b[record + 31] = 200; }, material + "uses layer definition 200 outside the block"},
        {[&](auto& b) { put32(b, record + 24, 0); }, material + "uses layer definition 0 outside the block"},
        {[&](auto& b) { put32(b, table + 4, 0xFFFFF); }, material + "has layer definition 1 outside the block"},
        {[&](auto& b) { put32(b, second, 0xFFFFF); },
         material + "has layer definition 1 whose texture name does not end within the block"},
        {[&](auto& b) { put32(b, record + 8, 0xFFFFF); }, material + "has a name that does not end within the block"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so the faults do not add up.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        // The name is used only in the messages; the block is opened from memory and no such file
        // exists yet.
        const ResourceFile block = ResourceFile::Open(bytes.data(), bytes.size(), 0, "bad.model");
        EXPECT_EQ(ErrorOf([&] { MaterialRecord::Open(block, 0); }), c.error);
    }
    // This record is well formed, so the failure comes later, when Material::Get loads the
    // texture. Only the part of the message up to the separator is compared.
    m_data.Write("bad.model", Block({Input({Textured("missing")}, {0, N, N, N, N, N})}));
    EXPECT_THAT(ErrorOf([&] { Material::Get(Resource::GetByName("bad.model"), 0); }),
                testing::HasSubstr("missing.texture\" - "));
    // The failed load must not leave a half-built material in the registry.
    EXPECT_EQ(ResourceRegistry::LiveCount(CacheKind::Material), 0u);
}

}  // namespace
}  // namespace Ostrel

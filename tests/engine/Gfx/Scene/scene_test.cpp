// Level scenes: the entity property getters, what opening checks, and the cache of scenes by
// data-file name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Gx/Context/ThreadContext.h"
#include "Win/DataFile/Manager.h"
#include "collision/CollisionMeshWriter.h"
#include "d3d11/recording.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "scene/SceneWriter.h"

namespace Ostrel {
namespace {

namespace fs = std::filesystem;

using V = Matrix<1, 3, float>;

// When the action throws nothing, the marker text comes back, so a missing exception shows up as a
// readable mismatch. Exceptions not derived from std::exception pass through.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

// Copies the bytes, so the offset need not be aligned. There is no range check: at + 4 must not
// exceed the size. Put32 below works under the same rule.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Two triangles sharing a diagonal form a square in the y = 0 plane, with x and z from -5 to 5.
// The getter test relies on its width of 10 in x.
std::vector<std::uint8_t> FloorMesh()
{
    tools::CollisionTriangle a{{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}}}, b{{{-5, 0, -5}, {5, 0, 5}, {5, 0, -5}}};
    return tools::WriteCollisionMesh({a, b});
}

std::vector<std::uint8_t> ModelBlock()
{
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter writer;
    writer.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    const std::uint32_t mesh = writer.AddMesh(tools::WriteMesh(triangle).record);
    // The order of these calls fixes the model indices, Wall 0 and Floor 1. The "model" property
    // and the expected message "naming model 2 of 2" depend on them.
    writer.AddModel("Wall", -1, mesh, {0});
    writer.AddModel("Floor", -1, mesh, {0});
    return writer.Write();
}

// Differs from the identity used as the fallback, so a test can tell a matrix read from a default
// returned.
const std::array<float, 9> kBasis = {0, 0, 1, 0, 1, 0, -1, 0, 0};

// Entity 0 "Route" holds every kind of property, with repeated names; entity 1 has none.
std::vector<std::uint8_t> SampleScene()
{
    tools::SceneWriter writer;
    // In a control point the second vector is the position and the third the outgoing handle. Call
    // order fixes the spline indices: 0 is open with two points, 1 closed with a single one.
    writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}, {3, 0, 0}}}, false);
    writer.AddSpline({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}, true);
    writer.AddCollisionMesh(FloorMesh());
    writer.SetModelBlock(ModelBlock());
    // Tests address properties by number: 5 is the first "pos", 7 "basis", 8 "label", 10 "model",
    // 12 "spline3", 15 "mesh", 17 "blob" and 18 "odd". Inserting one earlier shifts these, and
    // adding one changes the count of 19 that a test checks.
    writer.AddEntity("Route")
        .Integer("count", 7)
        .Float("count", 2.5f)
        .Integer("count", 9)
        .Integer("flag", 0)
        .Float("speed", 3.5f)
        .Vector("pos", {1, 2, 3})
        .Vector("pos", {4, 5, 6})
        .Matrix("basis", kBasis)
        .String("label", "North gate")
        .String("", "unnamed")
        .Model("model", 1)
        .Model("noModel", -1)
        .Spline("spline3", 1)
        .Spline("first", 0)
        .Spline("noSpline", -1)
        .CollisionMesh("mesh", 0)
        .CollisionMesh("noMesh", -2)
        .Data("blob", 2, {1, 2, 3, 4})
        .Raw("odd", 9, 0xDEADBEEF);
    writer.AddEntity("Reference Node");
    return writer.Write();
}

// Points the resource path at a folder of its own, so tests can open scenes by bare file name. The
// process number in the folder name keeps test processes running side by side apart.
class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
    }
    void TearDown() override
    {
        // The test body's locals are gone by now, so its scenes and files should have released the
        // manager. A reference that outlives the body fails the test here.
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before the caller opens the file.
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_data;
};

TEST_F(SceneTest, GettersMatchNameAndTypeAndFallBackToTheirDefaults)
{
    Write("level.lvl.scene", SampleScene());
    const Reference<Scene> scene = Scene::GetByName("level.lvl.scene");
    ASSERT_EQ(scene->GetEntityCount(), 2u);
    const EntityData route = scene->GetEntity(0), bare = scene->GetEntity(1);
    EXPECT_STREQ(route.GetType(), "Route");
    EXPECT_STREQ(bare.GetType(), "Reference Node");

    // The defaults -1 and -4 equal none of the integers and floats stored, so a fallback cannot
    // pass for a value read.
    struct IntCase {
        const EntityData* entity;
        const char* name;
        std::int32_t getInt;  // with default -1
        bool getBool;
        float getFloatOr;  // with default -4
    };
    // The "count" row pins that name and type are matched together. Entries 0, 1 and 2 are the
    // integer 7, the float 2.5 and the integer 9: GetInt stops at 7, while GetFloatOr passes entry
    // 0 and finds 2.5.
    const IntCase cases[] = {
        {&route, "count", 7, true, 2.5f},    // the first of two equal names; the float of the same name
        {&route, "Count", -1, false, -4},    // letter case counts
        {&route, "flag", 0, false, -4},      // present but 0
        {&route, "speed", -1, false, 3.5f},  // a float is not an integer, even non-zero
        {&route, "model", -1, false, -4},    // another type
        {&route, "missing", -1, false, -4},  // absent
        {&bare, "count", -1, false, -4},     // no properties at all
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entity->GetInt(c.name, -1), c.getInt);
        EXPECT_EQ(c.entity->GetBool(c.name), c.getBool);
        EXPECT_EQ(c.entity->GetFloatOr(c.name, -4), c.getFloatOr);
    }
    EXPECT_EQ(route.GetFloat("missing"), 0.0f);

    const V fallback{-1, -1, -1};
    EXPECT_TRUE(route.HasVector("pos"));
    EXPECT_FALSE(route.HasVector("Pos"));
    EXPECT_FALSE(route.HasMatrix("pos"));
    EXPECT_TRUE(route.HasMatrix("basis"));
    EXPECT_EQ(route.GetVector("pos", fallback), (V{1, 2, 3}));
    EXPECT_EQ(route.GetVector("basis", fallback), fallback);
    EXPECT_EQ(bare.GetVector("pos", fallback), fallback);
    Matrix<3, 3, float> identity;
    identity.Identity();
    const Matrix<3, 3, float> basis = route.GetMatrix("basis", identity);
    EXPECT_EQ(std::memcmp(basis.m, kBasis.data(), sizeof basis.m), 0);
    EXPECT_EQ(std::memcmp(route.GetMatrix("pos", identity).m, identity.m, sizeof identity.m), 0);

    const char* fallbackText = "fallback";
    EXPECT_STREQ(route.GetString("label"), "North gate");
    EXPECT_STREQ(route.GetString(""), "unnamed");
    EXPECT_STREQ(route.GetString("Label"), "");
    // These two lines compare pointers, not text: the caller's own fallback comes back, and both
    // string getters lead to the same stored characters.
    EXPECT_EQ(route.GetStringOr("missing", fallbackText), fallbackText);
    EXPECT_EQ(route.GetStringOr("label", fallbackText), route.GetString("label"));

    EXPECT_EQ(route.GetModelIndex("model"), 1);
    EXPECT_EQ(route.GetModelIndex("noModel"), -1);
    // The answer is -1 both for a stored -1 and for a property of another type, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(route.GetModelIndex("count"), -1);
    // Equal addresses show that the getter returns the scene's own record, not a copy. "spline3"
    // stores index 1; the digit in its name plays no part.
    EXPECT_EQ(route.GetSplineRecord("first"), &scene->GetSplineRecord(0));
    EXPECT_EQ(route.GetSplineRecord("spline3"), &scene->GetSplineRecord(1));
    EXPECT_EQ(route.GetSplineRecord("noSpline"), nullptr);
    EXPECT_EQ(route.GetSplineRecord("missing"), nullptr);
    ASSERT_NE(route.GetCollisionMesh("mesh"), nullptr);
    EXPECT_EQ(route.GetCollisionMesh("mesh")->BoundsMax().x - route.GetCollisionMesh("mesh")->BoundsMin().x, 10.0f);
    // The stored index is -2, so a negative value other than -1 also means no mesh, and opening
    // accepts it.
    EXPECT_EQ(route.GetCollisionMesh("noMesh"), nullptr);
}

TEST_F(SceneTest, TypesWithoutAGetterReadRaw)
{
    Write("level.lvl.scene", SampleScene());
    const Reference<Scene> scene = Scene::GetByName("level.lvl.scene");
    const EntityData route = scene->GetEntity(0);
    ASSERT_EQ(route.GetPropertyCount(), 19u);
    // Opening must let type 9 through without treating 0xDEADBEEF as an offset into the file. The
    // value of "blob", by contrast, leads to its bytes, which Target gives.
    const EntityProperty blob = route.GetProperty(17), odd = route.GetProperty(18);
    EXPECT_STREQ(blob.Name(), "blob");
    EXPECT_EQ(blob.Type(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(blob.Target(), blob.Target() + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_STREQ(odd.Name(), "odd");
    EXPECT_EQ(odd.Type(), 9);
    EXPECT_EQ(odd.RawValue(), 0xDEADBEEFu);
}

TEST_F(SceneTest, SplinesModelsAndMeshesComeFromTheFileWhichStaysAsItWas)
{
    const std::vector<std::uint8_t> bytes = SampleScene();
    Write("level.lvl.scene", bytes);
    const Reference<Scene> scene = Scene::GetByName("level.lvl.scene");
    ASSERT_EQ(scene->GetSplineCount(), 2u);
    const SplineRecord& open = scene->GetSplineRecord(0);
    const SplineRecord& closed = scene->GetSplineRecord(1);
    EXPECT_EQ(open.count, 2u);
    EXPECT_EQ(open.closed, 0);
    EXPECT_EQ(open.points[1].position, (V{3, 0, 0}));
    EXPECT_EQ(closed.count, 1u);
    EXPECT_EQ(closed.closed, 1);
    EXPECT_EQ(closed.points[0].out, (V{2, 2, 2}));
    ASSERT_TRUE(scene->GetResource());
    EXPECT_STREQ(scene->GetResource()->GetBlock().ModelName(1), "Floor");
    EXPECT_EQ(scene->GetData().CollisionMeshCount(), 1u);
    EXPECT_FALSE(scene->GetData().FixedUpFlag());
    const DataFile file = DataFile::Open("level.lvl.scene");
    // Compares the whole file while the scene is still open, so an opening that turned offsets
    // into pointers in place would show up here.
    EXPECT_EQ(std::memcmp(file.Data(), bytes.data(), bytes.size()), 0) << "loading rewrote the file";
}

TEST_F(SceneTest, OneScenePerNameHashCountedPlainly)
{
    Write("level.lvl.scene", SampleScene());
    Reference<Scene> first = Scene::GetByName("level.lvl.scene");
    // A spelling in other letter case reaches the same scene, and the reported name stays that of
    // the first call. The count of two covers just these two references: the cache adds none of
    // its own.
    Reference<Scene> second = Scene::GetByName("LEVEL.lvl.scene");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->ReferenceCount(), 2u);
    EXPECT_STREQ(first->GetName(), "level.lvl.scene");
    second.Reset();
    EXPECT_EQ(first->ReferenceCount(), 1u);
    const char* label = first->GetEntity(0).GetString("label");
    // While the file stays loaded, a scene made again reads the same bytes.
    const DataFile kept = DataFile::Open("level.lvl.scene");
    // Drops the last reference, so the next call has to make a new scene. The label pointer stays
    // valid because the open data file holds the bytes.
    first.Reset();
    const Reference<Scene> again = Scene::GetByName("level.lvl.scene");
    EXPECT_EQ(again->ReferenceCount(), 1u);
    // A pointer comparison: the getter returns characters inside the loaded file, so the new scene
    // gives the old address.
    EXPECT_EQ(again->GetEntity(0).GetString("label"), label);
}

// Models are bound to the lighting subsystem's states, so a thread context over the recording
// backend stands in for the device.
TEST_F(SceneTest, ModelPropertiesGiveTheSharedModelOfTheScenesBlock)
{
    auto recorder = std::make_shared<platform::d3d11::Recorder>();
    // Order matters: the backend is installed before the context is made, the inner scope releases
    // model and scene before the context is reset, and the backend goes last.
    platform::d3d11::InstallBackend(recorder);
    auto context = Gx::ThreadContext::MakeRef();
    {
        Write("level.lvl.scene", SampleScene());
        const Reference<Scene> scene = Scene::GetByName("level.lvl.scene");
        const EntityData route = scene->GetEntity(0);
        const Reference<Model> model = route.GetModel("model");
        ASSERT_TRUE(model);
        // Equal pointers mean that the property and a direct request for index 1 share one model
        // object.
        EXPECT_EQ(model.Get(), Model::Get(scene->GetResource(), 1).Get());
        EXPECT_FALSE(route.GetModel("noModel"));
        EXPECT_FALSE(route.GetModel("missing"));
    }
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

TEST_F(SceneTest, SceneWithoutModelsOrSplines)
{
    tools::SceneWriter writer;
    writer.AddEntity("Marker").Integer("id", 4);
    Write("plain.lvl.scene", writer.Write());
    const Reference<Scene> scene = Scene::GetByName("plain.lvl.scene");
    EXPECT_FALSE(scene->GetResource());
    EXPECT_EQ(scene->GetSplineCount(), 0u);
    EXPECT_EQ(scene->GetEntity(0).GetInt("id", 0), 4);

    // A header and nothing past it is a scene of nothing, not a damaged one.
    Write("empty.lvl.scene", tools::SceneWriter().Write());
    EXPECT_EQ(Scene::GetByName("empty.lvl.scene")->GetEntityCount(), 0u);
}

TEST_F(SceneTest, BadFilesAreRefusedNamingFileAndFault)
{
    const std::vector<std::uint8_t> good = SampleScene();
    const std::uint32_t size = std::uint32_t(good.size());
    const std::string file = "Scene file \"bad.lvl.scene\" ";
    // The header keeps counts and table offsets in separate words: entities at 12 and 16, splines
    // at 20 and 24, the collision mesh table at 56. Reading the offsets from the good scene lets
    // the cases follow changes in the layout behind the header.
    const std::uint32_t entities = Get32(good, 16), splines = Get32(good, 24), meshes = Get32(good, 56);
    // An entity record holds the class name's offset, the property count and the property table's
    // offset. A property entry is 8 bytes, the name's offset and then the value; offsets in it
    // count from the start of the entry, so a target T is stored as T - entry(i).
    const std::uint32_t properties = Get32(good, entities + 8);
    // Property entry i of entity 0.
    auto entry = [&](int i) { return properties + 8 * i; };
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string error;
    };
    // Several cases sit right at a limit. A vector takes 12 bytes, so 8 before the end it is 4
    // short; the matrix lands at -4, before the file. The property count 0x20000000 times 8 bytes
    // is 2^32, which is 0 in 32-bit arithmetic, so the check must not multiply in that width.
    // Model 2 of 2, spline 2 of 2 and mesh 1 of 1 are the first indices past the end.
    const Case cases[] = {
        {[](auto& b) { b.resize(100); }, file + "has no room for a 128-byte header in its 100 bytes"},
        {[](auto& b) { std::fill(b.begin(), b.begin() + 128, 0); },
         file + "has a 128-byte header that does not account for the " + std::to_string(size - 128) + " bytes past it"},
        {[](auto& b) { Put32(b, 12, 0); },
         file + "counts no entity entries but has a table for them at " + std::to_string(entities)},
        {[](auto& b) { Put32(b, 20, 0); },
         file + "counts no spline entries but has a table for them at " + std::to_string(splines)},
        {[](auto& b) { Put32(b, 12, 1000000); }, file + "has a entity table of 1000000 entries at " +
                                                     std::to_string(entities) + " outside its " + std::to_string(size) +
                                                     " bytes"},
        {[](auto& b) { Put32(b, 16, 0); }, file + "has 2 entity entries but no table for them"},
        {[&](auto& b) { Put32(b, entities, size); }, file + "has entity 0 whose class name at " + std::to_string(size) +
                                                         " does not end within its " + std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, entities + 4, 0x20000000); },
         file + "has entity 0 whose property table of 536870912 entries at " + std::to_string(properties) +
             " lies outside its " + std::to_string(size) + " bytes"},
        {[&](auto& b) {
             // The word at 124 leads to the model block, as the last case shows. Zeroing it leaves
             // the block out, so the changed last byte cannot be reported as that block's fault.
             Put32(b, 124, 0);
             b.back() = 'x';
             // The name starts on the last byte, now non-zero, and finds no terminator. With a
             // size of 2000 and the entry at 400 this stores 1599, and 400 + 1599 = 1999 is the
             // last offset inside the file.
             Put32(b, entry(0), size - 1 - entry(0));
         },
         file + "has entity 0 property 0 whose name at " + std::to_string(size - 1) + " does not end within its " +
             std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, entry(5) + 4, size - entry(5) - 8); },
         file + "has entity 0 property \"pos\" whose vector at " + std::to_string(size - 8) + " lies outside its " +
             std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, entry(7) + 4, std::uint32_t(-std::int32_t(entry(7)) - 4)); },
         file + "has entity 0 property \"basis\" whose matrix at -4 lies outside its " + std::to_string(size) +
             " bytes"},
        {[&](auto& b) {
             Put32(b, 124, 0);
             b.back() = 'x';
             // The value word lies at entry + 4, yet its offset counts from the entry itself, so
             // this string too starts at size - 1.
             Put32(b, entry(8) + 4, size - entry(8) - 1);
         },
         file + "has entity 0 property \"label\" whose string does not end within its " + std::to_string(size) +
             " bytes"},
        {[&](auto& b) { Put32(b, entry(10) + 4, 2); }, file + "has entity 0 property \"model\" naming model 2 of 2"},
        {[&](auto& b) { Put32(b, entry(12) + 4, 2); }, file + "has entity 0 property \"spline3\" naming spline 2 of 2"},
        {[&](auto& b) { Put32(b, entry(15) + 4, 1); },
         file + "has entity 0 property \"mesh\" naming collision mesh 1 of 1"},
        {[&](auto& b) { Put32(b, entry(17) + 4, size); }, file + "has entity 0 property \"blob\" whose data at " +
                                                              std::to_string(size + entry(17)) + " lies outside its " +
                                                              std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, splines, 1000); }, file + "has spline 0 whose 1000 control points at " +
                                                        std::to_string(Get32(good, splines + 4)) + " lie outside its " +
                                                        std::to_string(size) + " bytes"},
        {[&](auto& b) { Put32(b, splines + 4, Get32(good, splines + 4) + 2); },
         file + "has spline 0 whose control points at " + std::to_string(Get32(good, splines + 4) + 2) +
             " are not 4-byte aligned"},
        {[&](auto& b) { Put32(b, meshes, size - 4); },
         file + "has a bad collision mesh 0: Collision mesh \"bad.lvl.scene\": "},
        {[&](auto& b) { Put32(b, meshes, 0); },
         file + "has collision mesh 0 at 0 outside its " + std::to_string(size) + " bytes"},
        {[](auto& b) { Put32(b, 44, 1); }, file + "has 1 shape record entries but no table for them"},
        {[](auto& b) { Put32(b, 120, 1u << 30); },
         file + "has an offset 1073741824 at 120 outside its " + std::to_string(size) + " bytes"},
        {[](auto& b) { Put32(b, 124, 8); }, "Resource file \"bad.lvl.scene\" "},
    };
    for (const Case& c : cases) {
        // A fresh copy keeps one case's damage out of the next; the first case even cuts the scene
        // to 100 bytes.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        SCOPED_TRACE(c.error);
        // Opens the bytes in memory, without the disk or the scene cache. Matching the beginning
        // leaves room for the nested collision mesh and resource messages, whose endings are not
        // pinned here.
        EXPECT_THAT(ErrorOf([&] { SceneFile::Open(bytes.data(), bytes.size(), "bad.lvl.scene"); }),
                    testing::StartsWith(c.error));
    }
}

TEST_F(SceneTest, BadSceneIsNotCachedAndMissingFileThrows)
{
    Write("short.lvl.scene", std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ(ErrorOf([] { Scene::GetByName("short.lvl.scene"); }),
              "Scene file \"short.lvl.scene\" has no room for a 128-byte header in its 20 bytes");
    // The second call must fail with the same text. An entry left under the name by the first
    // failure could be handed out here instead of the file being read again.
    EXPECT_EQ(ErrorOf([] { Scene::GetByName("short.lvl.scene"); }),
              "Scene file \"short.lvl.scene\" has no room for a 128-byte header in its 20 bytes");
    EXPECT_THAT(ErrorOf([] { Scene::GetByName("missing.lvl.scene"); }), testing::HasSubstr("missing.lvl.scene\" - "));
}

}  // namespace
}  // namespace Ostrel

/*
 * Reads entity properties back from a small scene that is written to a temporary folder and loaded
 * by name for each test. The readers take a node and a property name, and may answer from a table
 * of corrections for known models or from an active transform override instead of the node's own
 * value. The tests pin which source wins, what a missing or partly readable value gives, and the
 * exact text of the error message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Gfx/Scene/Scene.h"
#include "scene/SceneWriter.h"
#include "world/entity_data/node_properties.h"
#include "world/entity_data/xfm_overrider.h"

namespace {

namespace fs = std::filesystem;
using vec3 = Ostrel::Matrix<1, 3, float>;

// The values are passed to GetEntity as indices, so they must stay in the order of the AddEntity
// calls in override_scene.
enum node_index { button, button02, present, plain, unnamed, chest, boxes };

std::vector<std::uint8_t> override_scene()
{
    tools::SceneWriter writer;
    // A straight run from x = 0 to x = 3, and the first spline added, so the Route property refers
    // to it as 0.
    writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}, {3, 0, 0}}}, false);
    // The basis is a quarter turn, with zeros at both ends of its diagonal and 1 in the middle.
    // This lets the transform test tell scaling of the diagonal from scaling of the whole matrix.
    writer.AddEntity("Toggle")
        .String("Model name", "Button")
        .Integer("Toggle on Hit", 0)
        .String("nodeName", "Switch01")
        .Vector("pos", {1, 2, 3})
        .Matrix("basis", {0, 0, 1, 0, 1, 0, -1, 0, 0})
        .Float("meshBoundingRadius", 2.0f)
        .Vector("pivotPos", {4, 5, 6})
        .Matrix("pivotBasis", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    writer.AddEntity("Toggle").String("Model name", "Button02").Integer("Toggle on Hit", 0);
    writer.AddEntity("Animated")
        .String("Model name", "Present_A")
        .Integer("Breakable", 1)
        .String("Hit animation name", "Explode")
        .String("nodeName", "Gift");
    // Has no model name, so the corrections do not apply, and no transform, so it also serves for
    // missing values. Its vectors are texts with different numbers of readable components.
    writer.AddEntity("Prop")
        .String("nodeName", "Crate7")
        .Integer("Count", 5)
        .Float("Speed", 1.5f)
        .String("Label", "abc")
        .String("Two", "1.5,2.5")
        .String("Three", "1,2,3")
        .String("Trailing", "7,8,9 units")
        .String("Words", "left")
        .Spline("Route", 0);
    writer.AddEntity("Prop").Integer("Count", 0);
    writer.AddEntity("Animated").String("Model name", "TreasureChest");
    writer.AddEntity("Toggle").String("Model name", "Breakable_Boxes").Integer("Toggle on Hit", 1);
    return writer.Write();
}

class EntityDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        m_data = fs::temp_directory_path() / ("entity_data_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        const std::vector<std::uint8_t> bytes = override_scene();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the scene is loaded from it.
        std::ofstream(m_data / "props.lvl.scene", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_scene = Ostrel::Scene::GetByName("props.lvl.scene");
    }
    void TearDown() override
    {
        // The scene is released before the path is cleared and its folder deleted.
        m_scene.Reset();
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    Ostrel::EntityData node(node_index index) const { return m_scene->GetEntity(index); }

    fs::path m_data;
    Ostrel::Reference<Ostrel::Scene> m_scene;
};

// A correction is found by model name and property together and wins over the node in both
// directions: Button's 0 reads as true and Present_A's 1 as false. Without one the node's integer
// decides, where 5 is true and 0 is false, and a property that is not there reads as false.
TEST_F(EntityDataTest, OverrideTablesCorrectKnownModelsOnly)
{
    struct bool_case {
        node_index at;
        const char* property;
        bool expected;
    };
    const bool_case bools[] = {
        {button, "Toggle on Hit", true},  // the node says 0
        {button, "Dynamic VFX", true},    // the node has none
        {button, "World collision", true},
        {button, "Toggle on Weapon", false},  // no row
        {button02, "Toggle on Hit", false},   // the whole model name must match
        {present, "Breakable", false},        // the node says 1
        {present, "World collision", true},
        {boxes, "Toggle on Hit", false},
        {boxes, "Toggle on Weapon", true},
        {chest, "World collision", true},
        {plain, "Count", true},  // no model name: the node's own
        {unnamed, "Count", false},
    };
    for (const bool_case& c : bools) {
        SCOPED_TRACE(std::string(node(c.at).GetString("Model name")) + " " + c.property);
        EXPECT_EQ(tal::get_bool_property(node(c.at), c.property), c.expected);
    }

    struct string_case {
        node_index at;
        const char* property;
        const char* expected;
    };
    // Present_A's own Explode gives way to the correction, TreasureChest gets a value its node
    // does not have, and the other nodes keep their own text.
    const string_case strings[] = {
        {present, "Hit animation name", "Destroy"}, {chest, "At last frame", "Die"},
        {chest, "Hit animation name", ""},          {plain, "Label", "abc"},
        {button, "nodeName", "Switch01"},
    };
    for (const string_case& c : strings) {
        SCOPED_TRACE(c.property);
        EXPECT_STREQ(tal::get_string_property(node(c.at), c.property), c.expected);
    }
}

TEST_F(EntityDataTest, VectorTextsFillOnlyTheComponentsTheyGive)
{
    struct vector_case {
        const char* property;
        vec3 expected;
    };
    const vector_case cases[] = {
        {"Two", {1.5f, 2.5f, -9}}, {"Three", {1, 2, 3}},      {"Trailing", {7, 8, 9}},
        {"Words", {-7, -8, -9}},   {"Missing", {-7, -8, -9}},
    };
    for (const vector_case& c : cases) {
        SCOPED_TRACE(c.property);
        // The three starting values differ from each other and from the texts' numbers, so each
        // untouched component can be recognised. For "1.5,2.5" x and y are replaced and z stays
        // -9.
        vec3 result{-7, -8, -9};
        EXPECT_EQ(tal::parse_vector_property(node(plain), c.property, result), c.expected);
    }
    EXPECT_EQ(tal::get_float_property(node(plain), "Speed"), 1.5f);
    // A missing float gives the largest float rather than 0, so that it cannot be mistaken for a
    // real value.
    EXPECT_EQ(tal::get_float_property(node(plain), "Missing"), 3.4028235e38f);
}

TEST_F(EntityDataTest, BadPropertyTextNamesValueNodeAndClass)
{
    struct text_case {
        node_index at;
        const char* property;
        const char* lead;
        const char* expected;
    };
    // A null lead selects the standard opening words. The value is printed by its type, a float
    // with six decimals, and an absent property is named without an equals sign. A node without a
    // name appears as <unknown>.
    const text_case cases[] = {
        {plain, "Count", nullptr, "Bad or missing property \"Count=5\"\non node \"Crate7\"\nof class \"Prop\""},
        {plain, "Speed", nullptr, "Bad or missing property \"Speed=1.500000\"\non node \"Crate7\"\nof class \"Prop\""},
        {plain, "Label", "Unknown label", "Unknown label \"Label=abc\"\non node \"Crate7\"\nof class \"Prop\""},
        {plain, "Absent", nullptr, "Bad or missing property \"Absent\"\non node \"Crate7\"\nof class \"Prop\""},
        {unnamed, "Count", nullptr, "Bad or missing property \"Count=0\"\non node \"<unknown>\"\nof class \"Prop\""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(tal::bad_property_text(node(c.at), c.property, c.lead), c.expected);
    }
}

TEST_F(EntityDataTest, TransformsComeFromTheNodeOrTheActiveOverride)
{
    const Ostrel::Xfm<3, float> own = tal::get_node_transform(node(button));
    EXPECT_EQ(own.t, (vec3{1, 2, 3}));
    EXPECT_EQ(own.basis.m[0][2], 1.0f);
    EXPECT_EQ(own.basis.m[2][0], -1.0f);

    // With a meshBoundingRadius of 2 the middle of the diagonal goes from 1 to 2, the zeros on it
    // stay 0, and the 1 at [0][2] is left alone.
    const Ostrel::Xfm<3, float> scaled = tal::get_node_transform_scaled(node(button));
    EXPECT_EQ(scaled.basis.m[1][1], 2.0f) << "the diagonal is scaled";
    EXPECT_EQ(scaled.basis.m[0][2], 1.0f) << "the rest is not";
    EXPECT_EQ(scaled.basis.m[0][0], 0.0f);
    EXPECT_EQ(tal::get_node_pivot(node(button)).t, (vec3{4, 5, 6}));
    EXPECT_EQ(tal::get_node_position(node(plain)).x, 3.4028235e38f) << "missing";
    EXPECT_EQ(tal::get_node_basis(node(plain)).m[0][0], 3.4028235e38f) << "missing";

    Ostrel::Xfm<3, float> elsewhere;
    elsewhere.YawRotation(1.0f);
    elsewhere.t = {10, 20, 30};
    {
        // The override lasts as long as the returned object, so it has to be kept in a variable; a
        // discarded result would end it at once.
        const auto first = tal::make_xfm_overrider(elsewhere);
        // The plain node has no transform of its own, which shows that an override applies to any
        // node and not just to those with a value to replace.
        for (node_index at : {button, plain}) {
            EXPECT_EQ(tal::get_node_position(node(at)), elsewhere.t);
            EXPECT_EQ(tal::get_node_transform(node(at)).basis.m[0][2], elsewhere.basis.m[0][2]);
        }
        EXPECT_EQ(tal::get_node_pivot(node(button)).t, (vec3{4, 5, 6})) << "pivots are never overridden";
        elsewhere.t = {0, 0, 7};
        const auto second = tal::make_xfm_overrider(elsewhere);
        EXPECT_EQ(tal::get_node_position(node(button)), (vec3{0, 0, 7})) << "the newest is active";
    }
    // Both overriders have ended with the block, so the node's own position is back.
    EXPECT_EQ(tal::get_node_position(node(button)), (vec3{1, 2, 3}));
}

TEST_F(EntityDataTest, NamesSplinesAndDigits)
{
    EXPECT_STREQ(tal::get_node_name(node(present)), "Gift");
    EXPECT_STREQ(tal::get_parent_node_name(node(present)), "");
    // Lifting the route by 5 moves it as a whole, so its length stays 3.
    Ostrel::Xfm<3, float> lifted;
    lifted.Identity();
    lifted.t = {0, 5, 0};
    const auto route = tal::get_node_spline(node(plain), "Route", lifted);
    ASSERT_TRUE(route);
    EXPECT_NEAR(route->GetLength(), 3.0f, 0.01f);
    EXPECT_FALSE(tal::get_node_spline(node(button), "Route", lifted));

    // Digits are taken off the end until another character is met: A1B2 loses its 2 but keeps the
    // 1 before the B, and 123 loses everything.
    for (const auto& [name, stripped] : {std::pair{"Button02", "Button"}, std::pair{"123", ""},
                                         std::pair{"Mesh", "Mesh"}, std::pair{"A1B2", "A1B"}, std::pair{"", ""}})
        EXPECT_EQ(tal::strip_trailing_digits(name), stripped) << name;
}

}  // namespace

/*
 * Exercises the entity factory against a small scene that is built in memory, written to a data
 * folder and read back. The fixture wraps that scene in scene_nodes, and the tests hand single
 * nodes to the factory by index. Recording create functions and hooks append to two shared
 * vectors, which show what ran and in what order. The last two tests leave the factory aside and
 * check the parent count and the parsing of persist modes.
 */
#include "world/entity_factory/entity_factory.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneWriter.h"
#include "scene_nodes.h"
#include "support/data_folder.h"

namespace {

// Indices into the scene, so the order must match the AddEntity calls in factory_scene. The last
// enumerator is then the entity count, 7, which the ring case uses as its expected result.
enum node_index { crate, lamp, ghost, leaf, loose_end, ring_a, ring_b, nodes };

// Chains of known depth: Leaf hangs on Lamp1, which hangs on Crate1. Loose names a parent that is
// not in the scene, and RingA and RingB name each other.
std::vector<std::uint8_t> factory_scene()
{
    tools::SceneWriter writer;
    writer.AddEntity("Crate").String("nodeName", "Crate1");
    writer.AddEntity("Lamp").String("nodeName", "Lamp1").String("parentNodeName", "Crate1");
    writer.AddEntity("Ghost").String("nodeName", "Ghost1");
    writer.AddEntity("Crate").String("nodeName", "Leaf").String("parentNodeName", "Lamp1");
    writer.AddEntity("Crate").String("nodeName", "Loose").String("parentNodeName", "Nowhere");
    writer.AddEntity("Crate").String("nodeName", "RingA").String("parentNodeName", "RingB");
    writer.AddEntity("Crate").String("nodeName", "RingB").String("parentNodeName", "RingA");
    return writer.Write();
}

class EntityFactoryTest : public testing::Test {
protected:
    // The file has to be written before GetByName can read it, and the scene must be loaded before
    // scene_nodes takes its reference.
    EntityFactoryTest()
    {
        m_folder.Write("factory.lvl.scene", factory_scene());
        m_scene = Ostrel::Scene::GetByName("factory.lvl.scene");
        m_data = boost::make_shared<scene_nodes>(m_scene);
    }

    // A create function that records the class and node it was called for and returns a new entity.
    tal::entity_create_function recorder(const std::string& label)
    {
        // The label is copied into the function, but the fixture is captured by pointer, so the
        // function must not outlive the test. The returned int only serves as a non-null entity.
        return [this, label](const Ostrel::EntityData& node, tal::entity_factory_data& data) {
            EXPECT_EQ(&data, m_data.get());
            calls.push_back(label + ":" + node.GetString("nodeName"));
            return boost::shared_ptr<const void>(boost::make_shared<int>(int(calls.size())));
        };
    }

    Ostrel::EntityData node(node_index index) const { return m_scene->GetEntity(index); }

    // Declared first and so destroyed last, after the scene read from it.
    testsupport::DataFolder m_folder{"entity_factory_test"};
    Ostrel::Reference<Ostrel::Scene> m_scene;
    boost::shared_ptr<scene_nodes> m_data;
    std::vector<std::string> calls;
    std::vector<std::string> hooked;
};

TEST_F(EntityFactoryTest, CreatesThroughTheFirstFunctionRegisteredForTheClass)
{
    // The hook notes whether it was given an entity, which tells a create function that returned
    // nothing from one that was not called.
    const auto factory = tal::make_entity_factory(
        m_data, [this](const boost::shared_ptr<const void>& entity, const Ostrel::EntityData& node) {
            hooked.push_back(std::string(node.GetString("nodeName")) + (entity ? "" : " (empty)"));
        });
    factory->register_type("Crate", recorder("first crate"));
    factory->register_type(
        "Lamp", [](const Ostrel::EntityData&, tal::entity_factory_data&) { return boost::shared_ptr<const void>(); });
    // A second registration for the same class changes nothing: the class is listed once and the
    // first function keeps being called.
    factory->register_type("Crate", recorder("second crate"));
    EXPECT_EQ(factory->registered_types(), (std::vector<std::string>{"Crate", "Lamp"}));

    EXPECT_TRUE(factory->create(node(crate)));
    EXPECT_FALSE(factory->create(node(lamp)));
    EXPECT_EQ(calls, (std::vector<std::string>{"first crate:Crate1"}));
    EXPECT_EQ(hooked, (std::vector<std::string>{"Crate1", "Lamp1 (empty)"}))
        << "the hook sees every created node, also those that make no entity";
}

TEST_F(EntityFactoryTest, NodesOfUnregisteredClassesAreSkipped)
{
    const auto factory =
        tal::make_entity_factory(m_data, [this](const boost::shared_ptr<const void>&, const Ostrel::EntityData& node) {
            hooked.push_back(node.GetString("nodeName"));
        });
    factory->register_type("Crate", recorder("crate"));
    // Ghost1 is in the scene but its class has no create function, so the result is empty and the
    // hook is not called either.
    EXPECT_FALSE(factory->create(node(ghost)));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(hooked.empty());
    EXPECT_FALSE(factory->is_registered("Ghost"));
}

TEST_F(EntityFactoryTest, WhatACreateFunctionThrowsPassesThrough)
{
    const auto factory = tal::make_entity_factory(m_data, {});
    factory->register_type("Crate",
                           [](const Ostrel::EntityData&, tal::entity_factory_data&) -> boost::shared_ptr<const void> {
                               throw std::runtime_error("bad crate");
                           });
    // Registering an empty function is accepted. The failure comes at create, when calling it
    // throws boost::bad_function_call.
    factory->register_type("Lamp", tal::entity_create_function());
    EXPECT_THROW(factory->create(node(crate)), std::runtime_error);
    EXPECT_THROW(factory->create(node(lamp)), boost::bad_function_call);
}

// Leaf gives 2, through Lamp1 and Crate1. RingA would go round for ever, so its count stops at the
// 7 entities of the scene.
TEST_F(EntityFactoryTest, ParentNodesAreCountedUpTheChain)
{
    const struct {
        node_index node;
        int parents;
    } cases[] = {
        {crate, 0},      {lamp, 1},
        {leaf, 2},       {loose_end, 1},  // the missing parent's link counts, and the walk ends there
        {ring_a, nodes},                  // a chain that comes back on itself ends once as long as the scene
    };
    for (const auto& c : cases)
        EXPECT_EQ(tal::count_parent_nodes(node(c.node), *m_data), c.parents) << node(c.node).GetString("nodeName");
}

TEST(PersistMode, NamesAreExact)
{
    // Persist is 0, Die is 1 and other text is 2. A different case or a trailing space is enough
    // to miss a name.
    const std::pair<const char*, int> cases[] = {{"Persist", 0}, {"Die", 1}, {"persist", 2}, {"Die ", 2}, {"", 2}};
    for (const auto& [mode, parsed] : cases)
        EXPECT_EQ(tal::parse_persist_mode(mode), parsed) << '"' << mode << '"';
}

}  // namespace

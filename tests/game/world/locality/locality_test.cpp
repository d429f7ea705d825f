// The locality control stepped in a level rig under the game's camera: the window of 16 visits,
// the strict height limit, dropping dead entities, and a camera script over a kit-made scene.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "game/world/level_rig/level_rig.h"
#include "scene/SceneWriter.h"
#include "support/data_folder.h"
#include "world/entity_data/node_properties.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;
using journal = std::vector<std::string>;

// An entity that writes down when it is switched.
class sign : public tal::local {
public:
    // The position goes to the base class, which is where the locality control finds it; the sign
    // itself adds only a name and the journal.
    sign(std::string name, const vec3& at, journal& log) : tal::local(at), m_name(std::move(name)), m_log(log) {}
    std::string type_name() const override { return "sign"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger) override
    {
        m_log.push_back("enter " + m_name);
        // Stores the addresses behind the references, not the spaces, so that the test can tell
        // whether the rig's own objects were handed through.
        entered_with = {&process, &body, &trigger};
    }
    void leave_locality() override { m_log.push_back("leave " + m_name); }

    std::vector<const void*> entered_with;

private:
    std::string m_name;
    journal& m_log;
};

// The signs write into the log by reference, so log is declared before them and is destroyed after
// them.
struct signs_in_a_level {
    level_rig rig;
    journal log;
    std::vector<boost::shared_ptr<sign>> signs;

    signs_in_a_level() { sees_the_origin(); }
    sign& add(const std::string& name, const vec3& at)
    {
        signs.push_back(boost::make_shared<sign>(name, at, log));
        // The test's list owns the sign: resetting an entry there kills the entity although it is
        // still registered.
        rig.locality->register_local(signs.back());
        return *signs.back();
    }
    void sees_the_origin() { rig.look_at({0, 5, 30}, {0, 0, 0}); }
    // Same eye as in sees_the_origin, but turned right round: from z 30 it looks towards z 60, so
    // whatever is at the origin lies behind it.
    void looks_away() { rig.look_at({0, 5, 30}, {0, 5, 60}); }
};

// With one entry, the 16 visits of a step all fall on the same sign, yet it enters once. The
// second step adds nothing to the journal, and the third, with the camera turned away, makes it
// leave once.
TEST(LocalityControl, OneEntityIsVisitedSixteenTimesAndEntersOnce)
{
    signs_in_a_level level;
    const sign& only = level.add("only", {0, 0, 0});
    level.rig.step();
    EXPECT_EQ(level.log, journal{"enter only"});
    EXPECT_EQ(only.entered_with,
              (std::vector<const void*>{&level.rig.entity_processes, &level.rig.bodies, &level.rig.triggers}))
        << "the spaces are passed on as they are";
    level.rig.step();
    level.looks_away();
    level.rig.step();
    EXPECT_EQ(level.log, (journal{"enter only", "leave only"}));
}

TEST(LocalityControl, TheHeightLimitIsStrict)
{
    struct height_case {
        float camera_height;
        float height_limit;
        bool enters;
    };
    // The sign is at y 0, so the camera's height is also its height above the sign. At 19.0 over a
    // limit of 19.0 the sign stays out; at 18.9 it enters.
    const height_case cases[] = {
        {19.5f, 19.0f, false},
        {19.0f, 19.0f, false},
        {18.9f, 19.0f, true},
        {30.0f, 40.0f, true},
    };
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.camera_height);
        signs_in_a_level level;
        // Set after registering but before the first step, which is when the limit has to be in
        // place.
        level.add("below", {0, 0, 0}).height_limit = c.height_limit;
        level.rig.look_at({0, c.camera_height, 10}, {0, 0, 0});
        level.rig.step();
        EXPECT_EQ(level.log.size(), c.enters ? 1u : 0u);
    }
}

TEST(LocalityControl, TheWindowStartsSixteenOnAndWraps)
{
    signs_in_a_level level;
    for (int i = 0; i < 20; ++i)
        level.add(std::to_string(i), {0, 0, 0});
    level.rig.step();
    journal expected;
    // The cursor moves on by 16 before the first visit, so 20 entries are visited from 16 to 19
    // and then from 0 to 11.
    for (int i : {16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        expected.push_back("enter " + std::to_string(i));
    EXPECT_EQ(level.log, expected);
    level.log.clear();
    level.rig.step();  // cursor 32 % 20 = 12
    // From 12 the window covers 12 to 19 and 0 to 7, but only 12 to 15 have not entered yet, so
    // only they are logged.
    EXPECT_EQ(level.log, (journal{"enter 12", "enter 13", "enter 14", "enter 15"}));
}

TEST(LocalityControl, DeadEntitiesAreDroppedWithoutLeaving)
{
    signs_in_a_level level;
    for (int i = 0; i < 40; ++i)
        level.add(std::to_string(i), {0, 0, 0});
    level.rig.step();  // visits 16 to 31
    level.log.clear();
    // Sign 20 has entered, sign 5 has not, so the test covers a death on both sides of the window.
    level.signs[20].reset();  // visited and active
    level.signs[5].reset();   // not visited
    level.looks_away();
    level.rig.step();
    // Both dead entries are gone after one step: 40 - 2 = 38.
    EXPECT_EQ(level.rig.locality->entry_count(), 38u);
    // rfind with position 0 looks only at the start of the line, so 0 means that it begins with
    // "leave "; nothing may enter while the camera looks away.
    for (const std::string& line : level.log)
        EXPECT_EQ(line.rfind("leave ", 0), 0u);
    EXPECT_EQ(std::count(level.log.begin(), level.log.end(), "leave 20"), 0);
}

// Three signs 60 apart along x and a tower well below them, from a kit-made scene, seen by a
// camera 20 up and 20 back that slides along x looking down at 45 degrees.
TEST(LocalityControl, ScriptedCameraOverAKitMadeScene)
{
    testsupport::DataFolder data("locality_test");
    tools::SceneWriter writer;
    writer.AddEntity("Sign").String("nodeName", "west").Vector("pos", {-60, 5, 0});
    writer.AddEntity("Sign").String("nodeName", "middle").Vector("pos", {0, 5, 0});
    writer.AddEntity("Sign").String("nodeName", "east").Vector("pos", {60, 5, 0});
    writer.AddEntity("Sign").String("nodeName", "tower").Vector("pos", {0, -10, 0});
    data.Write("yard.lvl.scene", writer.Write());

    signs_in_a_level level;
    {
        const auto scene = Ostrel::Scene::GetByName("yard.lvl.scene");
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const Ostrel::EntityData node = scene->GetEntity(i);
            // The small radius keeps each sign close to a point, so neighbours 60 apart come into
            // view one after the other.
            level.add(tal::get_node_name(node), tal::get_node_position(node)).view_radius = 1.0f;
        }
    }
    // Frame by frame: the eye's x.
    const float script[] = {-60, -45, -15, 15, 45, 45, -15};
    journal seen;
    // One step for each position. Frames count from 1, so x -15 is frame 3 and the second 45,
    // where nothing changes, is frame 6.
    for (const float x : script) {
        level.rig.look_at({x, 20, 20}, {x, 0, 0});
        level.log.clear();
        level.rig.step();
        for (const std::string& line : level.log)
            seen.push_back(std::to_string(level.rig.frame()) + " " + line);
    }
    // Within a frame the signs are taken in scene order, since 16 visits over 4 entries start at
    // the first one each time. That is why west leaves before middle enters in frame 3, but middle
    // enters before east leaves in frame 7.
    EXPECT_EQ(seen, (journal{"1 enter west", "3 leave west", "3 enter middle", "5 leave middle", "5 enter east",
                             "7 enter middle", "7 leave east"}));
    // The tower is inside the frustum of the last frame, but 30 below the eye.
    EXPECT_NE(level.rig.view.TestSphere(level.signs[3]->position, 1.0f), Ostrel::View::kOutside);
}

}  // namespace

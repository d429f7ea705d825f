// Breakable pieces and spawners in a loaded level: what appears, when, how often, and where.

#include <gtest/gtest.h>

#include <algorithm>

#include "Win/Hash/Random.h"
#include "scene/SceneWriter.h"
#include "test_level.h"

namespace {

using strings = std::vector<std::string>;

// Does nothing when the entity was never spawned or has already gone. The cast back from void is
// valid because logging_class makes these pointers from a shared_ptr to logging_entity; a class
// registered with another entity type would break it.
void kill(const boost::weak_ptr<const void>& spawned)
{
    if (const boost::shared_ptr<const void> entity = spawned.lock())
        boost::const_pointer_cast<logging_entity>(boost::static_pointer_cast<const logging_entity>(entity))->die();
}

struct loaded_level {
    explicit loaded_level(tools::SceneWriter& writer) : level(writer.Write()) { level.load(*world); }

    // The level must be declared before the world. It is needed to make the world, and it is
    // destroyed after it, so entities that end with the world can still write to the level's log.
    test_level level;
    boost::shared_ptr<tal::world> world = level.make_world();
};

TEST(Breakables, APieceThatIsGoneCreatesItsFragmentsOnceInTheirOrder)
{
    tools::SceneWriter writer;
    writer.AddEntity("Crate").String("nodeName", "Box").Integer("Breakable", 1);
    // The parent is written "box" while the piece is named "Box", so the fragments appear only if
    // the lookup ignores letter case.
    for (const char* name : {"Plank", "Nail"})
        writer.AddEntity("Crate").String("nodeName", name).String("parentNodeName", "box").Integer("Fragment", 1);
    // No node is called "Barrel", so a "created Coin" line would mean that fragments are made
    // without regard to their parent.
    writer.AddEntity("Crate").String("nodeName", "Coin").String("parentNodeName", "Barrel").Integer("Fragment", 1);
    loaded_level loaded(writer);
    loaded.world->update();
    kill(loaded.world->breakables().pieces().at(0).entity);
    // Clearing after the kill loses no "end Box": a killed entity is held until the next update
    // starts, so its end is logged in the loop below. Two further updates show that the fragments
    // do not come again.
    loaded.level.log.clear();
    for (int frame = 0; frame < 3; ++frame)
        loaded.world->update();
    EXPECT_EQ(loaded.level.log, (strings{"end Box", "created Plank", "created Nail"}))
        << "keys match without regard to letter case";
    EXPECT_TRUE(loaded.world->breakables().pieces().empty());
}

// Runs a spawner with one child, collecting the child right after it appears; the frames of its spawns.
struct spawner_run {
    std::vector<int> spawn_frames;
    bool spawner_left;
};

spawner_run run_spawner(float period, float max_spawns, int frames, int children = 1)
{
    tools::SceneWriter writer;
    writer.AddEntity("Crate")
        .String("nodeName", "Nest")
        .Integer("spawner", 1)
        .Float("Period", period)
        .Float("Max spawns", max_spawns);
    for (int i = 0; i < children; ++i)
        writer.AddEntity("Crate").String("nodeName", "Egg").String("parentNodeName", "Nest").Integer("Fragment", 1);
    loaded_level loaded(writer);
    spawner_run run{};
    for (int frame = 1; frame <= frames; ++frame) {
        // The log is emptied before each update, so an Egg line found afterwards belongs to this
        // frame. Two eggs in one frame would enter the frame twice.
        loaded.level.log.clear();
        loaded.world->update();
        for (const std::string& line : loaded.level.log)
            if (line == "created Egg")
                run.spawn_frames.push_back(frame);
        // Children that have not spawned yet hold an empty pointer, which kill ignores.
        for (const auto& child : loaded.world->breakables().fragments())
            kill(child.second.spawned);
    }
    run.spawner_left = !loaded.world->breakables().spawners().empty();
    return run;
}

TEST(Breakables, SpawnersRespawnAChildAfterTheirPeriodUntilTheyRunOut)
{
    // The fraction of a period is dropped: 2.9 counts as 2 seconds, or 120 frames, just as 2.0
    // does. A maximum of -1 sets no limit, while a maximum of 2 stops after frames 120 and 240 and
    // removes the spawner.
    const struct {
        float period, max_spawns;
        std::vector<int> spawn_frames;
        bool spawner_left;
    } cases[] = {
        {2.0f, -1.0f, {120, 240, 360}, true},
        {2.9f, -1.0f, {120, 240, 360}, true},
        {2.0f, 3.0f, {120, 240, 360}, false},
        {2.0f, 2.0f, {120, 240}, false},
        {2.0f, 0.0f, {}, false},   // goes at its first update
        {-1.0f, 0.0f, {}, false},  // also when a child is due in it
        {-1.0f, 3.0f, {1, 2, 3}, false},
        {0.0f, -1.0f, {2, 4, 6, 8}, true},
        {-2.0f, -1.0f, {}, true},  // never counts down to a spawn
    };
    for (const auto& c : cases) {
        const spawner_run run = run_spawner(c.period, c.max_spawns, 400);
        // A period of 0 without a limit spawns every other frame for the whole run, so only the
        // first four frames are compared.
        if (c.period == 0.0f) {
            EXPECT_EQ(std::vector<int>(run.spawn_frames.begin(), run.spawn_frames.begin() + 4), c.spawn_frames);
        } else {
            EXPECT_EQ(run.spawn_frames, c.spawn_frames) << c.period << " " << c.max_spawns;
        }
        EXPECT_EQ(run.spawner_left, c.spawner_left) << c.period << " " << c.max_spawns;
    }
}

TEST(Breakables, TheLastSpawnWithTwoChildrenDueEndsTheSpawner)
{
    // Both children are due at frame 60 but one spawn is allowed. The single 60 shows that the
    // limit is checked between children of the same frame; otherwise the list would be {60, 60}.
    const spawner_run run = run_spawner(1.0f, 1.0f, 200, 2);
    EXPECT_EQ(run.spawn_frames, std::vector<int>{60});
    EXPECT_FALSE(run.spawner_left);
}

TEST(Breakables, ShuffledChildrenTakeEachOthersPlacesOnce)
{
    tools::SceneWriter writer;
    writer.AddEntity("Crate")
        .String("nodeName", "Nest")
        .Integer("spawner", 1)
        .Float("Period", 1.0f)
        .Float("Max spawns", -1.0f)
        .Integer("Shuffle child nodes", 1);
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        writer.AddEntity("Crate")
            .String("nodeName", "Egg")
            .String("parentNodeName", "Nest")
            .Integer("Fragment", 1)
            .Vector("pos", {x, 0, 0})
            .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    loaded_level loaded(writer);
    // Reads where the children are set to spawn, in the container's order, whether or not an
    // entity exists yet.
    const auto places = [&] {
        std::vector<float> xs;
        for (const auto& child : loaded.world->breakables().fragments())
            xs.push_back(child.second.transform.t.x);
        return xs;
    };
    // The state is set after loading and right before the first update, so the order found after
    // it is repeatable: 1, 2, 3, 4 becomes 2, 3, 1, 4. Another use of the generator in between
    // could change the expected numbers.
    Ostrel::SetRandomState(5);
    loaded.world->update();
    EXPECT_EQ(places(), (std::vector<float>{2, 3, 1, 4}));
    // These 59 updates and the one above make 60, the period of one second, when the children
    // spawn.
    for (int frame = 1; frame < 60; ++frame)
        loaded.world->update();
    std::vector<float> spawned_at;
    // A child without a living entity is skipped, which shortens the list and fails the comparison
    // below.
    for (const auto& child : loaded.world->breakables().fragments())
        if (const auto egg = boost::static_pointer_cast<const logging_entity>(child.second.spawned.lock()))
            spawned_at.push_back(egg->position.x);
    EXPECT_EQ(spawned_at, (std::vector<float>{2, 3, 1, 4})) << "each at its new place";
    // Seventy more updates go past another full period of 60, so a shuffle repeated with each
    // period would show.
    for (int frame = 0; frame < 70; ++frame)
        loaded.world->update();
    EXPECT_EQ(places(), (std::vector<float>{2, 3, 1, 4})) << "permuted once";
}

}  // namespace

// Every row of the campaign table on the demo data, as the game flow mounts it: each level's
// volume holds its scene, which the world loads with the game's entity classes, every node of a
// class the game has, and plays for 300 frames with the game's avatar standing on the ground at
// the start, alive, and every entity of the level still living; a regular level holds its level
// coin (a boss gives its own at its defeat), its emitters' effects are in the banks the level loads
// and its sounds in the data. Each cinematic's dialog has lines. Every entity class of the game but
// the bosses is met in some level.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Gx/Context/ThreadContext.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Win/DataFile/DataFile.h"
#include "d3d11/recording.h"
#include "engine/Audio/Support/fake_output.h"
#include "entities/sound_source/sound_source.h"
#include "player/avatar/avatar.h"
#include "player/creature/creature.h"
#include "player/pickups/pickup_space.h"
#include "services/campaign/campaign_table.h"
#include "services/level_data/save_game_level_data.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "world/factory_adapters/game_entity_classes.h"
#include "world/factory_adapters/game_makers.h"
#include "world/locality/locality_control.h"
#include "world/uv_scroll/uv_scroll.h"
#include "world/world/world.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

struct campaign_entry {
    std::string name;    // the scene, or the cinematic's number
    std::string volume;  // as the game flow names it
    bool boss;
};

// The rows of one kind, with the volumes the game flow opens for them.
std::vector<campaign_entry> campaign_entries(std::int32_t kind)
{
    std::vector<campaign_entry> entries;
    int world = 0, level = 0;
    for (const tal::campaign_row& row : tal::campaign_table) {
        if (row.kind == tal::campaign_world_end) {
            ++world;
            level = 0;
        } else if (row.kind == tal::campaign_level) {
            const std::string volume = tal::level_volume_name(world, level++);
            if (kind == tal::campaign_level)
                entries.push_back({row.name, volume, row.theme == nullptr});
        } else if (row.kind == tal::campaign_cinematic && kind == tal::campaign_cinematic) {
            entries.push_back({row.name, tal::cinematic_volume_name(row.name), false});
        }
    }
    return entries;
}

void PrintTo(const campaign_entry& entry, std::ostream* out)
{
    *out << entry.name << " in " << entry.volume;
}

std::string test_name(const testing::TestParamInfo<campaign_entry>& info)
{
    std::string name;
    for (const char c : info.param.name.substr(0, info.param.name.find('.')))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return "row_" + name;
}

Ostrel::Reference<Ostrel::DataFile::Volume> mount(const std::string& name)
{
    Ostrel::Reference<Ostrel::DataFile::Volume> volume = Ostrel::DataFile::LoadVolume(name.c_str());
    while (Ostrel::DataFile::IsLoading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return volume;
}

// The demo data as the game finds it, read only.
class CampaignData : public testing::TestWithParam<campaign_entry> {
protected:
    CampaignData() { ::setenv("OSTREL_RESOURCE_PATH", OSTREL_DEMO_DATA_FOLDER, 1); }
    ~CampaignData() override { ::unsetenv("OSTREL_RESOURCE_PATH"); }
};

class CampaignLevel : public CampaignData {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        sound = tal::make_sound_engine();
        volumes.push_back(mount("permanent.vol"));
        volumes.push_back(mount(GetParam().volume));
        // The default dog, as a new slot plays it.
        record.slot = boost::make_shared<tal::save_game_data>();
        tal::set_slot_species(record.slot.get(), 3);
        tal::set_skin(record.slot.get(), 0);
        record.record = tal::claim_level_record(record.slot.get(), GetParam().name.c_str());
        for (const std::string& name : tal::level_volume_names(record.slot.get()))
            volumes.push_back(mount(name));
        tal::entity_classes classes = tal::game_entity_classes();
        const auto register_game_classes = classes.register_factories;
        classes.register_factories = [this, register_game_classes](tal::entity_factory& made) {
            register_game_classes(made);
            factory = &made;
        };
        world = tal::make_world(
            sound, locality, [](const char*) {}, classes);
    }

    void TearDown() override
    {
        avatar.reset();
        world.reset();
        sound.reset();
        volumes.clear();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Loads the level with the game's avatar in it, placed at the level's start as the level
    // places it; the start.
    vec3 load(const Ostrel::Reference<Ostrel::Scene>& scene)
    {
        tal::loader& loaded = *world->loader();
        avatar = tal::make_avatar(&record, {}, loaded.pickup_space(), loaded.animation_events_handler());
        const vec3 start = world->load_level_scene(tal::level_player_of(avatar, avatar), scene, {});
        avatar->set_position(start);
        avatar->enter_world(loaded.process_space(), loaded.visible_space(), loaded.body_space(),
                            loaded.trigger_space());
        return start;
    }

    // One frame as the level runs it, seen from behind and above the avatar.
    void frame()
    {
        world->update();
        tal::loader& loaded = *world->loader();
        const vec3 focus = avatar->focus_point();
        Ostrel::View view;
        Ostrel::Xfm<3, float> camera;
        view.SetCamera(camera.LookAt(focus + vec3{4.5f, 8.0f, 4.5f}, focus));
        view.Update();
        locality->update(view, loaded.process_space(), loaded.visible_space(), loaded.body_space(),
                         loaded.trigger_space());
        loaded.pickup_space()->update(view.GetCamera().t);
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> volumes;
    audiotest::FakeOutput output;
    boost::shared_ptr<tal::sound_engine> sound;
    tal::save_game_level_data record;
    boost::shared_ptr<tal::locality_control> locality = tal::make_locality_control();
    boost::shared_ptr<tal::world> world;
    boost::shared_ptr<tal::avatar> avatar;
    tal::entity_factory* factory = nullptr;
};

TEST_P(CampaignLevel, LoadsEveryNodeAndPlaysWithItsLevelCoinEffectsAndSounds)
{
    const campaign_entry& row = GetParam();
    const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(row.name.c_str());
    const vec3 start = load(scene);
    ASSERT_NE(factory, nullptr);

    int level_coins = 0;
    Ostrel::qpParticleSystem& particles = world->loader()->particle_system()->library();
    for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData& node = scene->GetEntity(i);
        const std::string type = node.GetType();
        EXPECT_TRUE(factory->is_registered(type)) << type << " would be skipped";
        if (type == "Pickup" && std::string(node.GetString("ID")) == "LevelCoin")
            ++level_coins;
        if (type == "Emitter") {
            EXPECT_NE(particles.CreateEffect(node.GetString("Emitter name")), nullptr)
                << node.GetString("Emitter name");
        }
        if (type == "Sound Source") {
            EXPECT_NO_THROW(Ostrel::DataFile::Open(tal::looping_wave_file_name(node.GetString("Sound name"))));
        }
    }
    EXPECT_EQ(level_coins, row.boss ? 0 : 1);

    const std::size_t living = world->loader()->living_count();
    for (int i = 0; i < 300; ++i)
        frame();
    // Spawners may add to the level while it stands; nothing of it may die or fall.
    EXPECT_GE(world->loader()->living_count(), living) << "nothing of the level died or fell while it stood";
    EXPECT_FALSE(avatar->death_begun());
    EXPECT_TRUE(avatar->creature()->grounded());
    const vec3 at = avatar->body_position();
    EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 0.5f) << "it stands where it started";
    EXPECT_LT(std::abs(at.y - start.y), 1.0f) << "on the ground below the start";
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevel, testing::ValuesIn(campaign_entries(tal::campaign_level)), test_name);

// Every class of the game's table is met somewhere in the campaign; the bosses only in their
// arenas, which their own tests load.
class CampaignScenes : public testing::Test {
protected:
    CampaignScenes()
    {
        ::setenv("OSTREL_RESOURCE_PATH", OSTREL_DEMO_DATA_FOLDER, 1);
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
    }
    ~CampaignScenes() override
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
};

struct class_names {
    void register_type(const char* name, const tal::entity_create_function&) { names.emplace_back(name); }
    std::vector<std::string> names;
};

TEST_F(CampaignScenes, HoldEveryEntityClassOfTheGame)
{
    std::set<std::string> placed;
    for (const campaign_entry& row : campaign_entries(tal::campaign_level)) {
        const Ostrel::Reference<Ostrel::DataFile::Volume> volume = mount(row.volume);
        const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(row.name.c_str());
        ASSERT_TRUE(scene) << row.name;
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i)
            placed.insert(scene->GetEntity(i).GetType());
    }
    class_names game;
    tal::register_entity_factories(game);
    ASSERT_FALSE(game.names.empty());
    for (const std::string& name : game.names)
        EXPECT_EQ(placed.count(name), 1u) << name << " is in no level of the campaign";
}

// A property given twice is read from its first copy, so a second one (a sphere's radius or a
// vent's size set after the node's own basis) would be silently ignored.
TEST_F(CampaignScenes, GiveEachNodeEachPropertyOnce)
{
    for (const campaign_entry& row : campaign_entries(tal::campaign_level)) {
        const Ostrel::Reference<Ostrel::DataFile::Volume> volume = mount(row.volume);
        const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(row.name.c_str());
        ASSERT_TRUE(scene) << row.name;
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const Ostrel::EntityData node = scene->GetEntity(i);
            std::set<std::string> names;
            for (std::uint32_t p = 0; p < node.GetPropertyCount(); ++p)
                EXPECT_TRUE(names.insert(node.GetProperty(p).Name()).second)
                    << row.name << ": a " << node.GetType() << " node holds \"" << node.GetProperty(p).Name()
                    << "\" twice";
        }
    }
}

class CampaignCinematic : public CampaignData {};

TEST_P(CampaignCinematic, HasDialogLines)
{
    const Ostrel::Reference<Ostrel::DataFile::Volume> volume = mount(GetParam().volume);
    const Ostrel::Reference<Ostrel::TextSheet> sheet = Ostrel::TextSheet::CreateByName("CinematicDialogs.text");
    const std::string first = GetParam().name + "_01";
    ASSERT_TRUE(sheet->HasKey(first.c_str()));
    EXPECT_NE(std::string(sheet->Lookup(first.c_str(), "English")), "");
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignCinematic, testing::ValuesIn(campaign_entries(tal::campaign_cinematic)),
                         test_name);

// The giant robot drives its hall by events and scroll speeds alone: each hatch it opens and
// closes is a toggle on the spawn point of that hatch, each wire it fires is a prop that plays,
// and its two belts scroll with the blocks it sets.
class RobotHall : public testing::Test {
protected:
    RobotHall()
    {
        ::setenv("OSTREL_RESOURCE_PATH", OSTREL_DEMO_DATA_FOLDER, 1);
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        volume = mount("35.vol");
    }
    ~RobotHall() override
    {
        volume.Reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    Ostrel::Reference<Ostrel::DataFile::Volume> volume;
};

TEST_F(RobotHall, AnswersTheGiantRobotsEventsAndScrollSpeeds)
{
    const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName("Level_VEXCO_Test_Boss.lvl.scene");
    std::map<std::string, vec3> markers, opened, closed;
    std::set<std::string> played;
    std::map<std::string, Ostrel::Reference<Ostrel::Model>> belts;
    for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData& node = scene->GetEntity(i);
        const std::string type = node.GetType();
        const vec3 at = node.GetVector("pos", {});
        if (type == "Reference Node")
            markers[node.GetString("nodeName")] = at;
        else if (type == "Toggle") {
            opened[node.GetString("Goto On")] = at;
            closed[node.GetString("Goto Off")] = at;
        } else if (type == "Animated")
            played.insert(node.GetString("Goto Play"));
        else if (type == "StaticObject_NoColl")
            belts[node.GetString("nodeName")] = node.GetModel("model");
    }
    const char* const hatches[] = {"A1", "B1", "C1", "A2", "B2", "C2"};
    for (int hatch = 0; hatch < 6; ++hatch) {
        SCOPED_TRACE(hatches[hatch]);
        const vec3 spawn = markers.at("Robot_Spawn_" + std::to_string(hatch + 1));
        ASSERT_EQ(opened.count(std::string("-Hatch") + hatches[hatch]), 1u);
        EXPECT_EQ(opened[std::string("-Hatch") + hatches[hatch]], spawn);
        EXPECT_EQ(closed[std::string("+Hatch") + hatches[hatch]], spawn);
    }
    EXPECT_EQ(played, (std::set<std::string>{"+Wire1", "+Wire2", "+Wire3"}));

    const boost::shared_ptr<tal::uv_scroll> scroll = tal::make_uv_scroll();
    const std::pair<const char*, int> scrolled[] = {{"!dual_conveyor_belt", 0}, {"!conveyor002_belt", 1}};
    for (const auto& [name, block] : scrolled) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(belts[name]);
        const Ostrel::Reference<Ostrel::Material>& material = *belts[name]->GetMaterial(0);
        EXPECT_EQ(scroll->bind_material(*material), &scroll->scroll_block(block).channels[tal::uv_scroll::plus_v]);
    }
}

}  // namespace

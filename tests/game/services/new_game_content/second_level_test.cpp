// The demo data's second level loads into the game's world with the game's entity classes: the
// player stands at its start, and its coins and the level coin that ends it are there to take.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Gx/Context/ThreadContext.h"
#include "Win/DataFile/DataFile.h"
#include "d3d11/recording.h"
#include "player/pickups/pickup_space.h"
#include "services/campaign/campaign_table.h"
#include "world/factory_adapters/game_entity_classes.h"
#include "world/level_runner/level_context.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// One object fills the three roles a level asks of its player. Its position stays at the origin
// wherever the level puts the player.
struct standing_body : tal::point, tal::target, tal::mortal {
    vec3 position() const override { return {0, 0, 0}; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 100; }
};

// Stands where the level puts it.
class standing_player : public tal::runner_player {
public:
    tal::level_player roles() override { return tal::level_player_of(m_body); }
    // Records the start for the test to read; the body is not moved.
    void set_position(const vec3& start) override { this->start = start; }
    void enter_world(tal::player_spaces&) override {}
    void update() override {}
    const Ostrel::View& update_camera() override { return m_view; }
    void draw_hud() override {}
    void draw_status_hud() override {}
    bool level_finished() override { return false; }
    bool finished() override { return false; }
    bool leave_requested() override { return false; }
    void quit_level() override {}

    // Differs from the expected start in each coordinate, so a level that never places the player
    // fails the check.
    vec3 start{-1, -1, -1};

private:
    boost::shared_ptr<standing_body> m_body = boost::make_shared<standing_body>();
    Ostrel::View m_view;
};

// Sets up what a level needs before it loads: a recording graphics backend, then the thread
// context, then the level's mounted volume. TearDown releases them in the reverse order, with the
// backend removed last.
class SecondLevel : public testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
        platform::d3d11::InstallBackend(m_recorder);
        m_context = Ostrel::Gx::ThreadContext::MakeRef();
        // Indices count from zero, so (0, 1) is the second level of the first campaign row.
        m_volume = Ostrel::DataFile::LoadVolume(tal::level_volume_name(0, 1).c_str());
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Ostrel::DataFile::IsLoading() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_services.classes = tal::game_entity_classes();
        // Hands the level the fixture's own player, so the test can look at it after the level has
        // used it.
        m_services.make_player = [this](const tal::player_services&) { return player; };
    }
    void TearDown() override
    {
        m_volume.Reset();
        m_context.reset();
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    // The kinds a collector at p takes.
    static std::vector<std::string> take(tal::pickup_space& pickups, const vec3& p)
    {
        std::vector<std::string> kinds;
        // The space is updated around p before collecting there, so that the coins near that point
        // are the ones considered.
        pickups.update(p);
        pickups.collect(p, 1.0f, 1.0f, [&](const tal::coin_info& info) { kinds.push_back(info.kind.text()); });
        return kinds;
    }

    boost::shared_ptr<standing_player> player = boost::make_shared<standing_player>();
    Ostrel::Ui::Scene ui_scene;
    tal::level_services m_services;

private:
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
    Ostrel::Reference<Ostrel::DataFile::Volume> m_volume;
};

TEST_F(SecondLevel, LoadsWithItsStartCoinsAndTheLevelCoin)
{
    const char* scene_name = tal::campaign_level_scene(0, 1);
    // Constructing the context loads the scene and places the player, so the start can be checked
    // straight away.
    tal::level_context level(m_services, ui_scene, nullptr, scene_name);
    EXPECT_EQ(player->start, (vec3{0, 0.5f, 0}));

    std::vector<vec3> coins, level_coins;
    {
        // The scene is read a second time for its entity data, which gives the positions to visit
        // without asking the pickup space being tested. The block drops this reference before the
        // coins are taken.
        const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(scene_name);
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const Ostrel::EntityData node = scene->GetEntity(i);
            // A fragment's coin shows only once the piece it belongs to breaks.
            if (node.GetBool("Fragment"))
                continue;
            const std::string kind = node.GetString("ID");
            if (kind == "LevelCoin")
                level_coins.push_back(node.GetVector("pos", {}));
            else if (kind == "coin")
                coins.push_back(node.GetVector("pos", {}));
        }
    }
    // Asserted and not just expected, because level_coins[0] is used below.
    ASSERT_EQ(level_coins.size(), 1u);
    ASSERT_GE(coins.size(), 3u);
    tal::pickup_space& pickups = *level.world().loader()->pickup_space();
    // Each stop must yield exactly one coin. A second coin within reach would make the list
    // longer, and a coin missing from the pickup space would leave it empty.
    for (const vec3& coin : coins)
        EXPECT_EQ(take(pickups, coin), std::vector<std::string>{"coin"}) << coin.z;
    EXPECT_EQ(take(pickups, level_coins[0]), std::vector<std::string>{"LevelCoin"});
}

}  // namespace

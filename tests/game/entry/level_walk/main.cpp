// One level of the demo data played by the game's own player under scripted keys, as the game
// plays it but without the splashes and menus before it:
//   level_walk <volume> <scene> <keys file> <frames> [<save file>]
// The level is played by a new slot's dog, or by the first slot of the save file, read as the game
// reads its save.
// The keys file is an input script (the test hooks' format) whose frame numbers count the level's
// frames from its first step, when the hooks take it over. Before that the program runs under a
// script of its own that gives its window the focus, so that every frame lasts its exact time,
// each frame's keys are taken in before the next, and two runs play alike; without the focus the
// level would wait in its pause menu for good. Unless OSTREL_RESOURCE_PATH names one, the data
// folder is the demo data beside the program's folder, wherever it is run from. Every 30 steps
// the avatar's position is printed, and its health, coins, boss meter, respawn point and the
// objective the HUD's arrow points at (or that no arrow shows) each time they change. A capture
// folder (and list of frames) of the hooks captures the level's frames, counted like the keys.
// The level is left 30 steps after its level coin is taken, or after the frames if it never is;
// the exit status is 0 when the coin was taken, 3 when not, 1 on an error.

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window.h"
#include "Win/CardSave/CardSave.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Os/Runner.h"
#include "crash_on_request.h"
#include "game_main.h"
#include "player/avatar/avatar.h"
#include "player/hud/hud_motion.h"
#include "player/player/player.h"
#include "services/boot/debug_options.h"
#include "services/controls/game_controls.h"
#include "services/level_data/save_game_level_data.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/global_volumes.h"
#include "testhooks/testhooks.h"
#include "world/level_runner/run_level.h"

namespace {

constexpr int report_every = 30;
constexpr int steps_after_the_coin = 30;

const char* g_volume = nullptr;
const char* g_scene = nullptr;
const char* g_save = nullptr;
std::string g_keys;
int g_frames = 0;
bool g_coin_taken = false;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The game's player, given the scripted keys step by step and watched for the level coin.
class walked_player final : public tal::runner_player {
public:
    explicit walked_player(const boost::shared_ptr<tal::player>& player) : m_player(player) {}

    tal::level_player roles() override { return m_player->roles(); }
    void set_position(const Ostrel::Matrix<1, 3, float>& start) override { m_player->set_position(start); }
    void enter_world(tal::player_spaces& spaces) override { m_player->enter_world(spaces); }
    void update() override
    {
        // The hooks replay the keys from here on, counting frames afresh, each frame's keys taken in
        // before the next frame starts.
        if (m_steps == 0)
            platform::testhooks::Configure(environment("OSTREL_CAPTURE_DIR"), 0, g_keys,
                                           environment("OSTREL_CAPTURE_FRAMES"));
        m_player->update();
        level_walk::crash_if_asked(m_steps);
        if (m_steps % report_every == 0)
            report("at");
        report_changes();
        if (m_player->finished() && !g_coin_taken) {
            g_coin_taken = true;
            m_coin_step = m_steps;
            report("level coin taken");
        }
        ++m_steps;
    }
    const Ostrel::View& update_camera() override { return m_player->update_camera(); }
    void draw_hud() override { m_player->draw_hud(); }
    void draw_status_hud() override { m_player->draw_status_hud(); }
    bool level_finished() override { return m_player->level_finished(); }
    bool finished() override { return m_player->finished(); }
    bool leave_requested() override
    {
        if (g_coin_taken ? m_steps > m_coin_step + steps_after_the_coin : m_steps > g_frames)
            return true;
        return m_player->leave_requested();
    }
    void quit_level() override { m_player->quit_level(); }

private:
    void report_changes()
    {
        const boost::shared_ptr<const tal::avatar> avatar = m_player->roles().avatar.lock();
        if (!avatar)
            return;
        if (avatar->coins() != m_coins)
            std::printf("step %d: coins %d\n", m_steps, m_coins = avatar->coins());
        if (avatar->health() != m_health)
            std::printf("step %d: health %.0f\n", m_steps, double(m_health = avatar->health()));
        const float meter = avatar->boss_meter_shown() ? avatar->boss_meter() : -1.0f;
        if (meter != m_boss_meter) {
            m_boss_meter = meter;
            if (meter < 0)
                std::printf("step %d: boss meter hidden\n", m_steps);
            else
                std::printf("step %d: boss meter %g\n", m_steps, double(meter));
        }
        report_if_changed(m_respawn, "respawn " + text(avatar->respawn_point()));
        report_if_changed(m_arrow, arrow(*avatar));
        std::fflush(stdout);
    }

    // The objective the HUD's arrow points at, as the HUD is given it, or that it shows none.
    std::string arrow(const tal::avatar& avatar) const
    {
        const tal::player_avatar::vec3 direction = m_player->objective_direction();
        if (avatar.objective_arrow_hidden() || !tal::arrow_shown(direction))
            return "arrow hidden";
        return "arrow to " + text(m_player->avatar().position() - direction);
    }

    void report_if_changed(std::string& last, const std::string& now) const
    {
        if (now != last)
            std::printf("step %d: %s\n", m_steps, (last = now).c_str());
    }

    static std::string text(const Ostrel::Matrix<1, 3, float>& at)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %.2f %.2f", double(at.x), double(at.y), double(at.z));
        return line;
    }

    void report(const char* what) const
    {
        const boost::shared_ptr<const tal::point> avatar = m_player->roles().point.lock();
        if (!avatar)
            return;
        const Ostrel::Matrix<1, 3, float> at = avatar->position();
        std::printf("step %d: %s %.2f %.2f %.2f\n", m_steps, what, double(at.x), double(at.y), double(at.z));
        std::fflush(stdout);
    }

    boost::shared_ptr<tal::player> m_player;
    int m_steps = 0;
    int m_coins = 0;
    float m_health = -1;
    float m_boss_meter = -1;  // -1: not shown
    std::string m_respawn;
    std::string m_arrow;
    int m_coin_step = 0;
};

// The build's demo data, "Build/DataPc" beside the program's own folder.
void use_the_build_data()
{
    const char* given = std::getenv("OSTREL_RESOURCE_PATH");
    if (given != nullptr && *given != '\0')
        return;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        setenv("OSTREL_RESOURCE_PATH", (program.parent_path().parent_path() / "Build" / "DataPc").c_str(), 1);
}

void read_save(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read the save file \"") + path + "\"");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ostrel::CardSave::Image image;
    image.Assign(bytes.data(), bytes.size());
    Ostrel::CardSave::ReadAll(image);
}

void walk()
{
    platform::testhooks::Configure("", 0, "1 focus\n");
    const Ostrel::Reference<Ostrel::DataFile::Volume> boot = tal::open_game();
    const boost::shared_ptr<tal::debug_options> debug = tal::make_debug_options();
    const boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
    const boost::shared_ptr<tal::sound_engine> sound = tal::make_sound_engine();
    const boost::shared_ptr<tal::localization> texts = tal::make_localization();
    const boost::shared_ptr<tal::global_volumes> volumes = tal::make_global_volumes();
    while (Ostrel::DataFile::IsLoading())
        Ostrel::AdvanceFrame();
    for (int frame = 0; frame < 600 && !Ostrel::Gx::GetMainWindow()->IsForeground(); ++frame)
        Ostrel::AdvanceFrame();

    const boost::shared_ptr<tal::data_volume> level = tal::make_data_volume(g_volume);
    tal::level_services services = tal::game_level_services(debug, controls, sound, texts);
    const tal::player_maker game_player = services.make_player;
    services.make_player = [&](const tal::player_services& player) {
        const auto made = boost::dynamic_pointer_cast<tal::player>(game_player(player));
        if (!made)
            throw std::logic_error("the game's player maker made no tal::player");
        return boost::make_shared<walked_player>(made);
    };
    tal::set_current_save_slot(0);
    if (g_save != nullptr)
        read_save(g_save);
    tal::save_game_data* slot = tal::current_save_slot();
    tal::run_level(services, tal::make_save_game_level_data(slot->shared_from_this(), g_scene), g_scene);
    std::printf(g_coin_taken ? "completed\n" : "not completed\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: level_walk <volume> <scene> <keys file> <frames> [<save file>]\n");
        return 2;
    }
    if (argc == 6)
        g_save = argv[5];
    g_volume = argv[1];
    g_scene = argv[2];
    std::ifstream keys(argv[3]);
    std::stringstream text;
    text << keys.rdbuf();
    g_keys = text.str();
    g_frames = std::atoi(argv[4]);
    use_the_build_data();
    const int status = Ostrel::RunMain(walk);
    return status != 0 ? status : g_coin_taken ? 0 : 3;
}

// The game services on the engine, run as a person would see them:
//   services_demo demo     the loading animation while "demo.vol" loads, then music and sound
//                          effects on key presses (space: an effect, M: other music, escape: on),
//                          with the game's cursor; then a note page until a pad button is pressed
//   services_demo wait N   the blocking loading screen for N passes
//   services_demo step N   N steps of the stepping loading screen
//   services_demo step-other N   one step with "loading.anim", then N - 1 with "other.anim"
//   services_demo step-then-wait N M   N steps with "other.anim", then M passes of the blocking form
//   services_demo error    with the screen faded out, an error page until a pad button is pressed
// Data comes from the engine's data folder; what happens is printed on stdout.

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Gfx/Image/Anim.h"
#include "Gx/DevText/DevText.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Os/Runner.h"
#include "services/controls/game_controls.h"
#include "services/cursor/mouse_cursor.h"
#include "services/dev_message/dev_message.h"
#include "services/localization/localization.h"
#include "services/sound/music_player.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/loading_screen.h"

namespace {

const char* g_mode = "";
int g_count = 0;
int g_second_count = 0;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void open_window()
{
    Ostrel::Gx::MainWindowParams params;
    params.title = "Talvenor";
    params.width = 320;
    params.height = 180;
    Ostrel::Gx::CreateMainWindow(params);
    Ostrel::Gx::SetTargetFrameRate(60.0f);
}

void load_demo_volume()
{
    // As the level loader does: its own polling between steps, here at least eight of them so
    // that the animation is seen to move.
    const Ostrel::Reference<Ostrel::Anim> animation = Ostrel::Anim::GetByName("loading.anim");
    const Ostrel::Reference<Ostrel::DataFile::Volume> volume = Ostrel::DataFile::LoadVolume("demo.vol");
    for (int steps = 0; steps < 8 || !volume->IsMounted(); ++steps)
        tal::step_loading_animation(animation);
}

void play_effect(tal::sound_engine* engine)
{
    const bool first = tal::play_sound(engine, "coin.wave") != 0;
    const bool again = tal::play_sound(engine, "coin.wave") != 0;
    std::printf("sound coin.wave %s, again in the same frame %s\n", first ? "played" : "refused",
                again ? "played" : "refused");
    std::fflush(stdout);
}

void demo()
{
    open_window();
    Ostrel::Gx::GetMainWindow()->SetMouseCallback(tal::draw_mouse_cursor);
    const boost::shared_ptr<tal::sound_engine> engine = tal::make_sound_engine();
    const boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
    const boost::shared_ptr<tal::localization> texts = tal::make_localization();

    load_demo_volume();
    const boost::shared_ptr<tal::data_volume> demo_volume = tal::make_data_volume("demo.vol");
    say("loaded demo.vol");

    const boost::shared_ptr<tal::music_player> music = tal::make_music_player(engine, "DemoMusic", 1.0f);
    boost::shared_ptr<tal::music_player> other_music;
    Ostrel::Xfm<2, float> placement;
    placement.Identity();
    while (!tal::skip_pressed(controls.get())) {
        if (tal::jump_pressed(controls.get()))
            play_effect(engine.get());
        if (Ostrel::Input::KeyPressed('M')) {
            if (other_music)
                other_music.reset();
            else
                other_music = tal::make_music_player(engine, "OtherMusic", 1.0f);
            say(other_music ? "music OtherMusic" : "music DemoMusic");
        }
        Ostrel::Gx::ClearRenderTarget(0x203040);
        Ostrel::DevText::Draw(placement, tal::localize(texts.get(), "demo_keys"), -1, 300, 1, 0);
        Ostrel::AdvanceFrame();
    }

    Ostrel::Gx::GetMainWindow()->SetMouseCallback({});
    say("note page");
    tal::show_dev_message(false, tal::localize_pc(texts.get(), "demo_note"));
    say("note page closed");
}

bool passes_left()
{
    return g_count-- > 0;
}

void game_main()
{
    if (std::strcmp(g_mode, "demo") == 0) {
        demo();
    } else if (std::strcmp(g_mode, "wait") == 0) {
        open_window();
        tal::play_loading_animation_while(passes_left);
    } else if (std::strcmp(g_mode, "step") == 0) {
        open_window();
        const Ostrel::Reference<Ostrel::Anim> animation = Ostrel::Anim::GetByName("loading.anim");
        for (int step = 0; step < g_count; ++step)
            tal::step_loading_animation(animation);
    } else if (std::strcmp(g_mode, "step-other") == 0) {
        open_window();
        tal::step_loading_animation(Ostrel::Anim::GetByName("loading.anim"));
        const Ostrel::Reference<Ostrel::Anim> other = Ostrel::Anim::GetByName("other.anim");
        for (int step = 1; step < g_count; ++step)
            tal::step_loading_animation(other);
    } else if (std::strcmp(g_mode, "step-then-wait") == 0) {
        open_window();
        const Ostrel::Reference<Ostrel::Anim> other = Ostrel::Anim::GetByName("other.anim");
        for (int step = 0; step < g_count; ++step)
            tal::step_loading_animation(other);
        g_count = g_second_count;
        tal::play_loading_animation_while(passes_left);
    } else if (std::strcmp(g_mode, "error") == 0) {
        open_window();
        // As a screen that has faded out leaves it.
        Ostrel::Transition::Set(0.0f, 0.0f);
        tal::show_dev_message(true, "A level node has no name");
    }
    say("done");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: services_demo demo | wait N | step N | step-other N | step-then-wait N M | error\n");
        return 2;
    }
    g_mode = argv[1];
    g_count = argc >= 3 ? std::atoi(argv[2]) : 0;
    g_second_count = argc == 4 ? std::atoi(argv[3]) : 0;
    return Ostrel::RunMain(game_main);
}

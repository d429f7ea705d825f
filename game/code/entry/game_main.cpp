/*
 * Holds the long-lived objects as locals of run_game and passes them down, so the boot volume, the
 * services and the save live until the game flow unwinds. The window comes first, because loading
 * the boot volume advances frames, and the services are made once that load is over. The flow is
 * given play_level, which bundles the services with the entity classes and a player maker and runs
 * a level with them.
 */
#include "game_main.h"

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Language/Language.h"
#include "player/player/player.h"
#include "services/boot/boot_splashes.h"
#include "services/boot/debug_options.h"
#include "services/boot/game_flow.h"
#include "services/boot/window_sizing.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/save/save_game_initializing.h"
#include "services/sound/sound_engine.h"
#include "world/factory_adapters/game_entity_classes.h"
#include "world/level_runner/run_level.h"

namespace tal {

namespace {

void open_game_window()
{
    const window_size size = fit_window_size(static_cast<unsigned>(Ostrel::Gx::GetFullScreenWidth()),
                                             static_cast<unsigned>(Ostrel::Gx::GetFullScreenHeight()));
    Ostrel::Gx::MainWindowParams params;
    params.title = "Talvenor";
    params.width = size.width;
    params.height = size.height;
    // Full screen has its own fixed size, apart from the fitted one above, which serves the
    // windowed start.
    params.fullscreenWidth = 1280;
    params.fullscreenHeight = 720;
    params.startFullscreen = 0;
    params.resizable = 1;
    params.aspect = window_aspect;
    params.altEnterToggles = 1;
    Ostrel::Gx::CreateMainWindow(params);
}

// Gets pointers to the shared pointers and reads them at each call, so a level is played with the
// services they hold at that moment.
int play_level(boost::shared_ptr<debug_options>* debug, boost::shared_ptr<game_controls>* controls,
               boost::shared_ptr<sound_engine>* sound, boost::shared_ptr<localization>* texts,
               const boost::shared_ptr<save_game_level_data>& level, const char* scene)
{
    return run_level(game_level_services(*debug, *controls, *sound, *texts), level, scene);
}

}  // namespace

level_services game_level_services(const boost::shared_ptr<debug_options>& debug,
                                   const boost::shared_ptr<game_controls>& controls,
                                   const boost::shared_ptr<sound_engine>& sound,
                                   const boost::shared_ptr<localization>& texts)
{
    level_services services;
    services.debug = debug;
    services.controls = controls;
    services.sound = sound;
    services.texts = texts;
    services.classes = game_entity_classes();
    // The lambda copies the debug pointer, which keeps the options alive as long as the bundle
    // does. Its declared return type lets the result of make_player be handed on as a
    // runner_player.
    services.make_player = [debug](const player_services& given) -> boost::shared_ptr<runner_player> {
        return make_player(given, debug);
    };
    return services;
}

Ostrel::Reference<Ostrel::DataFile::Volume> open_game()
{
    open_game_window();
    Ostrel::GfxSubsystem::SetDirectionalLight(1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, 0.0f);
    Ostrel::Gx::GetMainWindow()->SetAspectRatio(window_aspect);
    Ostrel::Gx::SetTargetFrameRate(60.0f);
    Ostrel::SetSupportedLanguages(Ostrel::LanguageCode('e', 'n'), Ostrel::LanguageCode('e', 's'),
                                  Ostrel::LanguageCode('f', 'r'), Ostrel::LanguageCode('d', 'e'),
                                  Ostrel::LanguageCode('i', 't'));
    Ostrel::Transition::SetColor(0x000000);
    Ostrel::Reference<Ostrel::DataFile::Volume> boot = Ostrel::DataFile::LoadVolume("boot.vol");
    // Frames go on being advanced until nothing is loading, so the caller does not get the volume
    // while its load is still running.
    while (Ostrel::DataFile::IsLoading())
        Ostrel::AdvanceFrame();
    return boot;
}

void run_game()
{
    // Kept in a local for its lifetime alone: dropping the handle here would unmount the volume
    // before the services and splashes are made.
    const Ostrel::Reference<Ostrel::DataFile::Volume> boot = open_game();

    boost::shared_ptr<debug_options> debug = make_debug_options();
    boost::shared_ptr<game_controls> controls = make_game_controls();
    boost::shared_ptr<sound_engine> sound = make_sound_engine();
    boost::shared_ptr<localization> texts = make_localization();
    const boost::shared_ptr<save_game_initializing> save = make_save_game_initializing(controls, sound, texts);

    // Held to the end of run_game, so whatever the returned object owns lasts through the loading
    // of the save and the whole flow.
    const boost::shared_ptr<global_volumes> volumes = show_boot_splashes(sound.get());
    // Done before the flow starts, since the flow works on this same save object.
    load_save(save.get());
    run_game_flow(debug, controls, sound, texts, save.get(), play_level);
}

}  // namespace tal

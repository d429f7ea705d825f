/*
 * Runs a menu screen's own frame loop on test data and scripted input. The constructor writes the
 * data folder, loads the texts from it, then installs hooks that point back at this rig. When the
 * screen asks for the next frame, frame_step counts it, settles the transition and passes the next
 * script row to input, which writes the engine's key, mouse and pad state. Sounds and transitions
 * are stamped with m_frames + 1, the frame in progress. The hooks are shared state, so the
 * destructor puts them back, and two rigs must not be alive at once.
 */
#include "game/ui/rig/ui_rig.h"

#include <array>
#include <memory>

#include "Win/Input/KeyboardMouse.h"
#include "Win/Input/Pad.h"
#include "font/FontWriter.h"
#include "picture/PictureWriter.h"
#include "services/save/save_slots.h"
#include "text_sheet/TextSheetWriter.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/input_mode/input_mode.h"

namespace uitest {

namespace {

// Pads that answer as plugged in or not, with no button held: the rig sets the buttons itself.
class rig_pads final : public platform::xinput::Source {
public:
    bool Read(DWORD index, XINPUT_GAMEPAD& reading) override
    {
        reading = {};
        // The shift binds tighter than the mask: with connected = 2, pad 0 gives 0 and pad 1 gives
        // 1.
        return (connected >> index & 1) != 0;
    }

    std::uint32_t connected = 0;
};

std::shared_ptr<rig_pads>& pads()
{
    // One source serves successive rigs, so its mask outlives each of them; the constructor has to
    // clear it.
    static std::shared_ptr<rig_pads> source = std::make_shared<rig_pads>();
    return source;
}

tools::RgbaImage solid(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    // Appends one opaque grey pixel per pass. The grey of 200 does not exceed the threshold of
    // drawn_scene::lit, which asks for more than 200.
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {200, 200, 200, 255});
    return image;
}

// Centred pictures of the sizes the menus' layouts are written for.
void write_pictures(const Ostrel::Testing::DataFolder& folder)
{
    const auto centred = [&](const char* name, unsigned width, unsigned height) {
        folder.Write(name, tools::WriteImage(solid(width, height), {int(width / 2), int(height / 2)}));
    };
    centred("messageBox.image", 780, 460);
    centred("pauseScreen_btn.image", 300, 64);
    centred("navOption.image", 140, 52);
    centred("pageCounter.image", 80, 40);
    centred("small_navArrow_left.image", 40, 40);
    centred("small_navArrow_right.image", 40, 40);
    for (const char* corner : {"selectBracket_topLeft.image", "selectBracket_topRight.image",
                               "selectBracket_bottomLeft.image", "selectBracket_bottomRight.image"})
        centred(corner, 24, 24);
}

void write_fonts(const Ostrel::Testing::DataFolder& folder)
{
    const std::vector<std::uint8_t> font = tools::WriteFont(Ostrel::Testing::BlockFont());
    for (const char* name :
         {"DedorivIvodor_BTN_Wide_Small.font", "DedorivIvodor_BTN_Wide_XS.font", "DedorivIvodor_BTN_Wide_XXS.font"})
        folder.Write(name, font);
}

void write_sheets(const Ostrel::Testing::DataFolder& folder, std::initializer_list<const char*> keys)
{
    tools::TextSheetSource sheet;
    sheet.languages = {"English"};
    for (const char* key : {"ok", "cancel", "yes", "no"}) {
        sheet.keys.push_back(key);
        // Keys and strings run in parallel, and each strings entry has one text per language, here
        // just English.
        sheet.strings.push_back({key});
    }
    for (const char* key : keys) {
        sheet.keys.push_back(key);
        sheet.strings.push_back({key});
    }
    const std::vector<std::uint8_t> bytes = tools::WriteTextSheet(sheet);
    folder.Write("Talvenor.text", bytes);
    folder.Write("pc.text", bytes);
}

}  // namespace

input_frame press(std::initializer_list<unsigned> keys)
{
    input_frame row;
    row.keys = keys;
    return row;
}

input_frame press(unsigned key)
{
    return press({key});
}

input_frame pad(std::uint32_t buttons)
{
    input_frame row;
    row.pad = buttons;
    return row;
}

input_frame mouse_to(float x, float y)
{
    input_frame row;
    row.moves_mouse = true;
    row.mouse = {x, y};
    return row;
}

input_frame click_at(float x, float y)
{
    input_frame row = mouse_to(x, y);
    row.click = true;
    return row;
}

ui_rig::ui_rig(std::initializer_list<const char*> text_keys)
{
    write_pictures(m_folder);
    write_fonts(m_folder);
    write_sheets(m_folder, text_keys);
    // Has to come after write_sheets, whose files hold the texts.
    texts = tal::make_localization();
    tal::drop_save_slots();
    tal::reset_input_mode();
    platform::xinput::InstallSource(pads());
    // The source must be installed by now, because this call polls it at once.
    set_connected_pads(0);

    tal::frame_hooks& hooks = tal::ui_frame_hooks();
    hooks.advance_frame = [this] { frame_step(); };
    hooks.window_size = [this] { return m_window; };
    hooks.draw_scene = [](Ostrel::Ui::Scene&) {};
    hooks.show_game_cursor = [this](bool shown) {
        m_game_cursor = shown;
        ++m_cursor_changes;
    };
    hooks.fatal_error = [](const std::string& text) { throw screen_ended(text); };
    hooks.exit_process = [](int code) { throw screen_ended("exit " + std::to_string(code)); };
    hooks.set_transition = [this](bool open) {
        m_transitions.push_back({m_frames + 1, open ? "open" : "close"});
        // Closing takes effect in two stages: m_closing is set here and m_closed follows at the
        // next frame step. Opening clears both, so a pending close is dropped.
        m_closing = !open;
        m_closed = false;
    };
    hooks.transition_closed = [this] { return m_closed; };
    hooks.full_screen = [this] { return full_screen; };
    hooks.set_full_screen = [this](bool full) { full_screen = full; };
    sound.play_recorder = [this](const char* wave) { m_sounds.push_back({m_frames + 1, wave}); };
    input({});
}

ui_rig::~ui_rig()
{
    tal::reset_ui_frame_hooks();
    tal::reset_input_mode();
    tal::drop_save_slots();
    platform::xinput::InstallSource(nullptr);
}

void ui_rig::script(std::vector<input_frame> rows)
{
    m_script.assign(rows.begin(), rows.end());
    if (m_script.empty())
        return;
    // The first row is applied now, since the screen runs its first frame before any step. Row n
    // is thus in force during frame n: the step that makes m_frames 1 applies row 2.
    input(m_script.front());
    m_script.pop_front();
}

void ui_rig::input(const input_frame& row)
{
    std::array<std::uint32_t, 8> keys{};
    // Eight words of 32 bits cover codes 0 to 255. Code 40 sets bit 8 of word 1.
    for (unsigned key : row.keys)
        keys[key / 32] |= 1u << (key % 32);
    Ostrel::Input::ThreadData& data = Ostrel::Input::GetOrCreateThreadData();
    // Words without a held key are updated too, which is what releases the keys of the row before.
    for (std::size_t i = 0; i < keys.size(); ++i)
        data.keys[i].Update(keys[i]);
    if (row.moves_mouse)
        m_mouse = row.mouse;
    data.mousePosition = m_mouse;
    data.mouse.Update(row.click ? 1u : 0u);
    Ostrel::Input::XInputThreadData& pads = Ostrel::Input::GetXInputThreadData();
    pads.pads[0].buttons.Update(row.pad);
    pads.combined.Update(row.pad);
}

void ui_rig::frame_step()
{
    // With the limit at 600, step 600 still passes and step 601 throws, before any input changes.
    if (++m_frames > m_limit)
        throw frame_limit();
    sound.frame = m_frames;
    m_closed = m_closing;
    if (m_script.empty()) {
        input({});
        return;
    }
    input(m_script.front());
    m_script.pop_front();
}

void ui_rig::set_window(float width, float height)
{
    m_window = {width, height};
}

void ui_rig::set_connected_pads(std::uint32_t mask)
{
    pads()->connected = mask;
    // Polls right away so that the new mask counts in the current frame.
    Ostrel::Input::GetXInputThreadData().poller->Poll();
}

void PrintTo(const played_sound& sound, std::ostream* out)
{
    *out << "frame " << sound.frame << " " << sound.wave;
}

std::vector<played_sound> ui_rig::take_sounds()
{
    return std::exchange(m_sounds, {});
}

}  // namespace uitest

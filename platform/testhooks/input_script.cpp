/*
 * Turns a text script into a list of timed events, and each event into the SDL event that replays
 * it. ParseInputScript strips the comment from a line, has ParseLine read the rest, and adds what
 * one line cannot know: whether frames go backwards and which modifiers are held. ToSdlEvent sees
 * one event at a time and none of the parser's state, so scancodes, buttons and modifiers must
 * already be settled in the ScriptEvent. A bad line ends the whole parse with an exception, so no
 * partial list comes back.
 */
#include "testhooks/input_script.h"

#include <SDL.h>

#include <cstring>
#include <sstream>

#include "user32/keys.h"
#include "user32/sdl_events.h"

namespace platform::testhooks {

namespace {

[[noreturn]] void Refuse(std::size_t line, const std::string& what)
{
    throw std::invalid_argument("input script line " + std::to_string(line) + ": " + what);
}

// The first scancode whose virtual key is the one asked for.
int ScancodeOfKey(unsigned key)
{
    if (key == 0)
        return -1;  // what unknown scancodes map to: no key at all
    // The mapping is available only from scancode to key, so the reverse is found by trying each
    // scancode in turn.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (user32::VirtualKeyFromScancode(scancode) == key)
            return scancode;
    }
    return -1;
}

int ScancodeOfName(const std::string& name)
{
    static const struct {
        const char* name;
        unsigned key;
    } kNames[] = {
        {"space", VK_SPACE}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"pause", VK_PAUSE},
        {"left", VK_LEFT},   {"right", VK_RIGHT},  {"up", VK_UP},         {"down", VK_DOWN},
        {"shift", VK_SHIFT}, {"ctrl", VK_CONTROL}, {"alt", VK_MENU},
    };
    // The virtual-key codes of letters and digits are their uppercase ASCII codes, so "a" becomes
    // 0x41. This test comes before the decimal one, so "5" is the digit key and not key code 5.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return ScancodeOfKey(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0]))));
    for (const auto& entry : kNames) {
        if (name == entry.name)
            return ScancodeOfKey(entry.key);
    }
    // Three digits at most keep stoi in range. "13" gives the same key as "enter"; a code that no
    // scancode maps to comes back as -1.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() <= 3)
        return ScancodeOfKey(static_cast<unsigned>(std::stoi(name)));
    return -1;
}

int ButtonOfName(const std::string& name)
{
    if (name == "left")
        return SDL_BUTTON_LEFT;
    if (name == "middle")
        return SDL_BUTTON_MIDDLE;
    if (name == "right")
        return SDL_BUTTON_RIGHT;
    return -1;
}

// SDL's modifier bit of a modifier key's scancode, 0 for other keys.
std::uint16_t ModifierOf(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
        return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
        return KMOD_RCTRL;
    case SDL_SCANCODE_LALT:
        return KMOD_LALT;
    case SDL_SCANCODE_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

// Reads the fields from left to right out of one stream. Each kind takes its own words, and a word
// left over is refused at the end. The line number serves the messages only.
ScriptEvent ParseLine(std::size_t number, const std::string& line)
{
    std::istringstream in(line);
    ScriptEvent event;
    // Signed and wider than the field it fills, so that -1 and 4294967296 are seen and refused,
    // not wrapped.
    long long frame = -1;
    std::string kind;
    if (!(in >> frame) || frame < 0 || frame > 0xFFFFFFFFll || !(in >> kind))
        Refuse(number, "expected a frame number and an event");
    event.frame = static_cast<std::uint32_t>(frame);
    std::string word;
    if (kind == "focus") {
        event.kind = ScriptEvent::kFocus;
    } else if (kind == "key") {
        event.kind = ScriptEvent::kKey;
        std::string name;
        if (!(in >> word >> name) || (word != "down" && word != "up"))
            Refuse(number, "expected key down|up and a key");
        event.down = word == "down";
        event.code = ScancodeOfName(name);
        if (event.code < 0)
            Refuse(number, "unknown key \"" + name + "\"");
    } else if (kind == "text") {
        event.kind = ScriptEvent::kText;
        // Skips the blanks before the text, then takes the rest of the line whole, inner blanks
        // included. With nothing left to read the text stays empty and is refused.
        std::getline(in >> std::ws, event.text);
        // The limit counts bytes, not characters, and keeps one byte of SDL's buffer for the
        // closing zero.
        if (event.text.empty() || event.text.size() >= sizeof(SDL_TextInputEvent::text))
            Refuse(number, "text must have 1 to 31 bytes");
    } else if (kind == "mouse") {
        if (!(in >> word))
            Refuse(number, "expected a mouse action");
        if (word == "move") {
            event.kind = ScriptEvent::kMouseMove;
        } else {
            event.kind = ScriptEvent::kMouseButton;
            std::string button;
            // The tests run in order: the button is read only after a known action, and the code
            // is set only once a button was read.
            if ((word != "down" && word != "up" && word != "double") || !(in >> button) ||
                (event.code = ButtonOfName(button)) < 0)
                Refuse(number, "expected mouse move|down|up|double, then left|middle|right");
            // A double is a press with a click count of 2, so its release needs an "up" line of
            // its own.
            event.down = word != "up";
            event.clicks = word == "double" ? 2 : 1;
        }
        if (!(in >> event.x >> event.y))
            Refuse(number, "expected a mouse position");
    } else if (kind == "wheel") {
        event.kind = ScriptEvent::kWheel;
        if (!(in >> event.y))
            Refuse(number, "expected wheel notches");
    } else if (kind == "pad") {
        event.kind = ScriptEvent::kPad;
        if (!(in >> event.code >> word) || event.code < 0 || event.code > 3)
            Refuse(number, "expected a pad number 0-3 and its buttons or \"off\"");
        // "off" leaves the pad state zeroed and reads no further, so axes written after it are
        // refused as leftover words.
        event.connected = word != "off";
        if (event.connected) {
            unsigned long buttons = 0;
            try {
                std::size_t used = 0;
                buttons = std::stoul(word, &used, 16);
                // stoul stops at the first character that is not hexadecimal: "10g" reads as 0x10
                // with 2 of 3 characters used, and is refused. "-1" wraps to a huge value, which
                // the upper bound catches.
                if (used != word.size() || buttons > 0xFFFF)
                    throw std::invalid_argument(word);
            } catch (const std::exception&) {
                Refuse(number, "pad buttons must be hexadecimal 0-ffff");
            }
            event.pad.wButtons = static_cast<WORD>(buttons);
            // Given from the left; each within its XInput range, not wrapped into it.
            static const int kLowest[6] = {-32768, -32768, -32768, -32768, 0, 0};
            static const int kHighest[6] = {32767, 32767, 32767, 32767, 255, 255};
            int axes[6] = {};
            // Axes may be left off from the right and then keep 0: "pad 0 1000 32767" pushes only
            // the left stick's X. The count is tested before the read, so a seventh word stays for
            // the check at the end.
            for (int i = 0; i < 6 && in >> word; ++i) {
                try {
                    std::size_t used = 0;
                    // stoi throws for a word without a number or beyond int; the handler below
                    // reports both like a value out of range.
                    axes[i] = std::stoi(word, &used);
                    if (used != word.size() || axes[i] < kLowest[i] || axes[i] > kHighest[i])
                        throw std::out_of_range(word);
                } catch (const std::exception&) {
                    Refuse(number, "pad axis \"" + word + "\" must be a whole number from " +
                                       std::to_string(kLowest[i]) + " to " + std::to_string(kHighest[i]));
                }
            }
            // The same order as the two limit tables: four stick axes, then two triggers. The
            // range check has made these casts lossless.
            event.pad.sThumbLX = static_cast<SHORT>(axes[0]);
            event.pad.sThumbLY = static_cast<SHORT>(axes[1]);
            event.pad.sThumbRX = static_cast<SHORT>(axes[2]);
            event.pad.sThumbRY = static_cast<SHORT>(axes[3]);
            event.pad.bLeftTrigger = static_cast<BYTE>(axes[4]);
            event.pad.bRightTrigger = static_cast<BYTE>(axes[5]);
        }
    } else {
        Refuse(number, "unknown event \"" + kind + "\"");
    }
    // Text has already taken its whole line. For the other kinds a further word is a mistake:
    // "mouse move 3 4 5" is refused at "5".
    if (event.kind != ScriptEvent::kText && in >> word)
        Refuse(number, "unexpected \"" + word + "\" at the end");
    return event;
}

// A '#' that starts the line or follows a blank starts a comment, which goes with the blanks
// before it; one inside a word (typed text "a#b") is kept.
std::string WithoutComment(std::string line)
{
    // getline splits at the line feed only, so a script with CRLF line ends still has the carriage
    // return here.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // In "a#b #c" the first '#' follows a letter and is passed over; the second follows a blank,
    // so "a#b" remains.
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
            line.erase(at);
            // Blanks are trimmed only where a comment was cut; those ending a text line without a
            // comment are typed.
            const std::size_t last = line.find_last_not_of(" \t");
            line.erase(last == std::string::npos ? 0 : last + 1);
            break;
        }
    }
    return line;
}

}  // namespace

std::vector<ScriptEvent> ParseInputScript(const std::string& text)
{
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    std::uint16_t held = 0;
    // Blank and comment lines are counted too, so a message gives the line's place in the whole
    // script.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        line = WithoutComment(line);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        ScriptEvent event = ParseLine(number, line);
        // Events are replayed in the order given, so a later line cannot be due earlier.
        if (!events.empty() && event.frame < events.back().frame)
            Refuse(number, "frame " + std::to_string(event.frame) + " comes after frame " +
                               std::to_string(events.back().frame));
        // Modifiers as SDL reports them: updated before the key's own event.
        if (event.kind == ScriptEvent::kKey) {
            // The bit is 0 for an ordinary key, which leaves held unchanged. A modifier's own down
            // event already carries its bit, and its up event no longer does.
            const std::uint16_t bit = ModifierOf(event.code);
            held = event.down ? (held | bit) : (held & ~bit);
            event.modifiers = held;
        }
        events.push_back(event);
    }
    return events;
}

bool ToSdlEvent(const ScriptEvent& event, std::uint32_t windowId, SDL_Event& out)
{
    // SDL_Event is a union that the caller may reuse, so clearing it all keeps old data out of the
    // fields not set below.
    std::memset(&out, 0, sizeof out);
    switch (event.kind) {
    case ScriptEvent::kFocus:
        out.type = SDL_WINDOWEVENT;
        out.window.windowID = windowId;
        out.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        return true;
    case ScriptEvent::kKey:
        out.type = event.down ? SDL_KEYDOWN : SDL_KEYUP;
        out.key.windowID = windowId;
        out.key.state = event.down ? SDL_PRESSED : SDL_RELEASED;
        out.key.keysym.scancode = static_cast<SDL_Scancode>(event.code);
        // The key symbol depends on SDL's current keyboard layout, so it is looked up here and not
        // stored by the parser.
        out.key.keysym.sym = SDL_GetKeyFromScancode(out.key.keysym.scancode);
        out.key.keysym.mod = event.modifiers;
        return true;
    case ScriptEvent::kText:
        out.type = SDL_TEXTINPUT;
        out.text.windowID = windowId;
        // Copies no closing zero: the cleared buffer supplies it, as long as the text stays within
        // the parser's 31 bytes.
        std::memcpy(out.text.text, event.text.data(), event.text.size());
        return true;
    case ScriptEvent::kMouseMove:
        out.type = SDL_MOUSEMOTION;
        out.motion.windowID = windowId;
        out.motion.x = event.x;
        out.motion.y = event.y;
        return true;
    case ScriptEvent::kMouseButton:
        out.type = event.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        out.button.windowID = windowId;
        out.button.button = static_cast<Uint8>(event.code);
        out.button.state = event.down ? SDL_PRESSED : SDL_RELEASED;
        out.button.clicks = static_cast<Uint8>(event.clicks);
        out.button.x = event.x;
        out.button.y = event.y;
        return true;
    case ScriptEvent::kWheel:
        out.type = SDL_MOUSEWHEEL;
        out.wheel.windowID = windowId;
        out.wheel.y = event.y;
        // SDL gives the wheel both as whole notches and as a fraction; setting both makes them
        // agree for a reader of either.
        out.wheel.preciseY = static_cast<float>(event.y);
        out.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return true;
    case ScriptEvent::kPad:
        return false;
    }
    return false;
}

}  // namespace platform::testhooks

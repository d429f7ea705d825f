#pragma once
// What the front-end screens open, for tests that run them in the UI rig: their pictures, of
// sizes chosen so that each layout rule shows (the prompts are of odd widths and differ between
// pad and keys), the background planet with an "Idle" clip of 1 second, and a drawing device
// that records, so that models load without a window.

#include <memory>
#include <string>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "engine/Ui/Support/ui_fixtures.h"

namespace uitest {

// Its "3d_Menu_Planet.model" idles for 30 frames at 30 a second.
inline constexpr float planet_idle_seconds = 1.0f;

// Centred pictures of the front-end screens, each w x h pixels.
struct picture_size {
    const char* name;
    unsigned width;
    unsigned height;
};
inline constexpr picture_size back_key_prompt = {"button_escape.image", 81, 40};
inline constexpr picture_size back_pad_prompt = {"button_b_prev.image", 45, 40};
inline constexpr picture_size confirm_key_prompt = {"button_enter.image", 101, 40};
inline constexpr picture_size confirm_pad_prompt = {"button_a_next.image", 47, 40};

// A model of one triangle on a root bone; with idle_frames > 1 it has an "Idle" clip of that many
// frames at 30 a second.
void write_idle_model(const Ostrel::Testing::DataFolder& folder, const std::string& name, unsigned idle_frames);

class front_end_content {
public:
    explicit front_end_content(const Ostrel::Testing::DataFolder& folder);
    ~front_end_content();
    front_end_content(const front_end_content&) = delete;
    front_end_content& operator=(const front_end_content&) = delete;

private:
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
};

}  // namespace uitest

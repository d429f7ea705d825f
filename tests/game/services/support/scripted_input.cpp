/*
 * Feeds keys and pad 0 straight into the calling thread's input records, while an installed source
 * without pads keeps real controllers out. The destructor takes that source away again.
 */
#include "game/services/support/scripted_input.h"

#include <array>

#include "Win/Input/KeyboardMouse.h"
#include "Win/Input/Pad.h"
#include "xinput/xinput.h"

namespace servicestest {

namespace {

class no_pads final : public platform::xinput::Source {
public:
    bool Read(DWORD, XINPUT_GAMEPAD&) override { return false; }
};

}  // namespace

scripted_input::scripted_input()
{
    platform::xinput::InstallSource(std::make_shared<no_pads>());
}

scripted_input::~scripted_input()
{
    platform::xinput::InstallSource(nullptr);
}

void scripted_input::frame(std::initializer_list<unsigned> keys, std::uint32_t pad, float stick_x, float stick_y)
{
    std::array<std::uint32_t, 8> masks{};
    // Each word holds 32 keys: key 37 sets bit 5 of word 1. Codes must stay below 256, the end of
    // the eight words.
    for (unsigned key : keys)
        masks[key / 32] |= 1u << (key % 32);
    Ostrel::Input::ThreadData& data = Ostrel::Input::GetOrCreateThreadData();
    for (std::size_t i = 0; i < masks.size(); ++i)
        data.keys[i].Update(masks[i]);
    Ostrel::Input::PadRecord& record = Ostrel::Input::GetXInputThreadData().pads[0];
    record.buttons.Update(pad);
    record.sticks[0] = stick_x;
    record.sticks[1] = stick_y;
}

}  // namespace servicestest

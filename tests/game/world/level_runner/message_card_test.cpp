// The message card a level shows over itself: a one-button box that the player's first confirm
// answers, whatever movement key was held when it opened.

#include <gtest/gtest.h>

#include "game/ui/rig/ui_rig.h"
#include "support/driver_environment.h"
#include "user32/keys.h"
#include "world/level_runner/message_card.h"

namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

template <class T>
boost::shared_ptr<T> held(T& object)
{
    return boost::shared_ptr<T>(&object, [](T*) {});
}

TEST(MessageCard, OpenedWhileDownIsHeldItClosesWithOneEnterOnceTheKeyIsLetGo)
{
    uitest::ui_rig rig{"sign_title", "sign_text"};
    // The player walks down into the sign: the key has repeated before the card opens, and it
    // repeats twice more over the card before it is let go.
    for (int frame = 0; frame < 20; ++frame)
        rig.input(uitest::press('S'));
    rig.script({uitest::press('S'), uitest::press('S'), uitest::press('S'), {}, uitest::press(VK_RETURN)});
    rig.set_frame_limit(60);
    tal::show_message_card(held(rig.controls), held(rig.sound), rig.texts, rig.scene, "sign");
    EXPECT_EQ(rig.frames(), 5);
}

}  // namespace

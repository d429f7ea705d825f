// The built demo data set holds what the dialog and the message box open by name: with
// "permanent.vol", "boot.vol" and "front_end.vol" mounted, the pictures, the background planet, the fonts (each with
// the '*' that stands for missing characters), the menu sounds and the buttons' texts.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Resource/Resource.h"
#include "Ui/Font/Font.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "support/volumes/mounted_volumes.h"

namespace {

using Ostrel::DataFile;

TEST(MenuContent, TheMenusFindEverythingTheyOpenInTheGamesVolumes)
{
    ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    {
        const auto volumes = testsupport::MountVolumes({"permanent.vol", "boot.vol", "front_end.vol"});
        ASSERT_FALSE(DataFile::IsLoading());

        for (const char* name :
             {"selectBracket_topLeft.image", "selectBracket_topRight.image", "selectBracket_bottomLeft.image",
              "selectBracket_bottomRight.image", "messageBox.image", "pauseScreen_btn.image", "MenuMove.wave",
              "MenuSelect.wave", "SFX_Negative_UI.wave"})
            EXPECT_NO_THROW(DataFile::Open(name)) << name;
        for (const char* name :
             {"DedorivIvodor_BTN_Wide_Small.font", "DedorivIvodor_BTN_Wide_XS.font", "DedorivIvodor_BTN_Wide_XXS.font"})
            EXPECT_NE(Ostrel::Font::CreateByName(name)->FindGlyph('*', 0), 0u) << name;
        for (const char* name : {"screenFrame.image", "navArrow_left.image", "empty.image", "button_escape.image",
                                 "button_enter.image", "button_b_prev.image", "button_a_next.image", "navOption.image"})
            EXPECT_NO_THROW(DataFile::Open(name)) << name;
        {
            const Ostrel::Reference<Ostrel::Resource> planet = Ostrel::Resource::GetByName("3d_Menu_Planet.model");
            const int idle = planet->FindAnimation("Idle");
            ASSERT_GE(idle, 0);
            EXPECT_GT(Ostrel::Animation::Get(planet, idle)->GetDuration(), 1.0f);
        }
        const auto sheet = Ostrel::TextSheet::CreateByName("Talvenor.text");
        for (const char* key : {"ok", "cancel", "yes", "no", "back_lbl", "select", "exit"})
            EXPECT_TRUE(sheet->HasKey(key)) << key;
    }
    EXPECT_FALSE(DataFile::Manager::TryGet()) << "a volume or file was left open";
    ::unsetenv("OSTREL_RESOURCE_PATH");
}

}  // namespace

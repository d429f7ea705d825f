// The level's music: the cue of the last row naming the scene, the title music for any other.

#include <gtest/gtest.h>

#include <string>

#include "world/level_runner/level_music.h"

namespace {

// Scene names are compared whole: the first scene without its ".lvl.scene" ending already falls
// back to the title music, as does an empty name.
TEST(LevelMusic, TheGamesTableGroupsTheScenes)
{
    const struct {
        const char* scene;
        std::string cue;
    } cases[] = {
        {"Level_HoppelHouse_01.lvl.scene", "Music_HoppelHouse"},
        {"Level_HoppelHouse_02.lvl.scene", "Music_HoppelHouse"},
        {"Level_CheeseMine_03.lvl.scene", "Music_CheeseMine"},
        {"Level_Area_91_Boss.lvl.scene", "Music_Boss"},
        {"Level_Graveyard_Boss.lvl.scene", "Music_GhostShip"},
        {"Level_Ghostship_Boss.lvl.scene", "Music_GhostShipHold"},
        {"Level_Graveyard_02.lvl.scene", "Music_GraveyardCrypt"},
        {"level_hoppelhouse_01.lvl.scene", "TitleMusic"},  // byte for byte: case counts
        {"Level_HoppelHouse_01", "TitleMusic"},
        {"", "TitleMusic"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tal::level_music_cue(c.scene), c.cue) << c.scene;
}

TEST(LevelMusic, TheLastMatchingRowWinsAndANullEndsARow)
{
    // "b" stands in the first two rows, so the answer "second" shows that the later one wins. "c"
    // comes behind a null in its row and is not found.
    const tal::level_music_row rows[] = {
        {"first", {"a", "b"}},
        {"second", {"b", nullptr, "c"}},
        {"third", {"d"}},
    };
    // Compares the text, as the cue comes back as a C string whose address says nothing.
    EXPECT_STREQ(tal::find_level_music(rows, "a"), "first");
    EXPECT_STREQ(tal::find_level_music(rows, "b"), "second");
    EXPECT_STREQ(tal::find_level_music(rows, "c"), "TitleMusic") << "past the row's end";
    EXPECT_STREQ(tal::find_level_music(rows, "d"), "third");
}

}  // namespace

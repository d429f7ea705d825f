// Every cutscene of the campaign played to its end, page by page, as the game plays it (the
// viewer's cinematic mode runs the game's cutscene runner on the demo data): a portrait, a
// background or rows it cannot find end the viewer with an error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/campaign/campaign_table.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"

namespace {

// Enter every 20 frames: the first press of a page types it out at once, the next goes on.
constexpr int frames = 400;

std::vector<std::string> cutscenes()
{
    std::vector<std::string> names;
    for (const tal::campaign_row& row : tal::campaign_table)
        if (row.kind == tal::campaign_cinematic)
            names.push_back(row.name);
    return names;
}

class CampaignCutscene : public testing::TestWithParam<std::string> {};

TEST_P(CampaignCutscene, PlaysToItsEndPageByPage)
{
    const testsupport::SavedGamesFolder folder;
    const std::filesystem::path keys = folder.Root() / "keys.txt";
    std::ofstream script(keys);
    script << "1 focus\n";
    for (int frame = 30; frame < frames; frame += 20)
        script << frame << " key down enter\n" << frame + 5 << " key up enter\n";
    script.close();
    const testsupport::ProgramResult result = testsupport::RunProgram(
        "SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " OSTREL_INPUT_SCRIPT=" + keys.string() +
        " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " OSTREL_VIEWER " --cinematic " + GetParam());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("played 1"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignCutscene, testing::ValuesIn(cutscenes()),
                         [](const testing::TestParamInfo<std::string>& info) { return "d" + info.param; });

}  // namespace

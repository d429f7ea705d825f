// Every level of the campaign played to its level coin; the levels and their scripts are in the
// worlds' tests beside this file.

#include "campaign_level.h"

namespace talvenor_script {

// A boss that shows its meter is beaten when the meter empties, before its reward coin is taken.
TEST_P(CampaignLevel, PlaysToItsLevelCoin)
{
    const testsupport::ProgramResult result = walk_level(GetParam());
    EXPECT_EQ(result.status, 0) << result.output;
    const std::size_t coin = result.output.find("level coin taken");
    EXPECT_NE(coin, std::string::npos) << result.output;
    if (result.output.find(": boss meter ") != std::string::npos) {
        EXPECT_LT(result.output.find(": boss meter 0\n"), coin) << result.output;
    }
}

}  // namespace talvenor_script

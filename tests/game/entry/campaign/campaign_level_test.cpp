// Every level of the campaign played to its level coin; the levels and their scripts are in the
// worlds' tests beside this file.

#include "campaign_level.h"

namespace talvenor_script {

TEST_P(CampaignLevel, PlaysToItsLevelCoin)
{
    const testsupport::ProgramResult result = walk_level(GetParam());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("level coin taken"), std::string::npos) << result.output;
}

}  // namespace talvenor_script

#pragma once
// A level of the campaign played by `level_walk` under its key script, to its level coin: each
// world's test instantiates CampaignLevel with its levels, and CampaignLootLevel with those whose
// scripts are hurt and then take a beaten enemy's fruit.

#include <gtest/gtest.h>

#include "level_walk_run.h"

namespace talvenor_script {

class CampaignLevel : public testing::TestWithParam<walked_level> {};
class CampaignLootLevel : public testing::TestWithParam<walked_level> {};

inline std::string campaign_test_name(const testing::TestParamInfo<walked_level>& info)
{
    return level_test_name(info.param);
}

}  // namespace talvenor_script

#pragma once
// The campaign's levels made from course descriptions, one source each beside this header: every
// level row of the campaign but the first two (levels/DemoLevelOne.cpp and DemoLevelTwo.cpp).

#include <string>
#include <vector>

#include "levels/campaign/Course.h"

extern const Course kMallOne, kMallTwo, kMallBoss;
extern const Course kCheeseMineOne, kCheeseMineTwo, kAreaOne, kAreaTwo, kAreaBoss;
extern const Course kAssemblyOne, kAssemblyTwo, kTestOne, kTestTwo, kTestBoss;
extern const Course kGhostShipOne, kGhostShipTwo, kGhostShipBoss, kGraveyardOne, kGraveyardTwo, kGraveyardBoss;

// Every course above, in the campaign's order.
const std::vector<const Course*>& CampaignCourses();
// Writes each course's volume into the folder.
void WriteCampaignLevels(const std::string& folder);

/*
 * Lists the campaign's courses in order and writes their volumes by walking that list.
 */
#include "levels/campaign/Courses.h"

const std::vector<const Course*>& CampaignCourses()
{
    // Only addresses are stored, so no course need be initialised before the list;
    // WriteCampaignLevels skips a course left out here.
    static const std::vector<const Course*> courses = {
        &kMallOne,      &kMallTwo,       &kMallBoss,     &kCheeseMineOne, &kCheeseMineTwo, &kAreaOne,  &kAreaTwo,
        &kAreaBoss,     &kAssemblyOne,   &kAssemblyTwo,  &kTestOne,       &kTestTwo,       &kTestBoss, &kGhostShipOne,
        &kGhostShipTwo, &kGhostShipBoss, &kGraveyardOne, &kGraveyardTwo,  &kGraveyardBoss};
    return courses;
}

void WriteCampaignLevels(const std::string& folder)
{
    for (const Course* course : CampaignCourses())
        WriteCourse(folder, *course);
}

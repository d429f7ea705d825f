/*
 * Checks resource lookup on a small table that the test installs in place of the program's own and
 * takes out again at the end.
 */
#include <gtest/gtest.h>

#include "kernel32/error.h"
#include "kernel32/resource.h"

namespace {

const unsigned char kFirst[] = {1, 2, 3};
const unsigned char kSecond[] = {4, 5};
// Each row gives the type, then the name, the reverse of FindResourceW's arguments.
const platform::Resource kTable[] = {
    {u"f62db8d6", u"f62db8d6", kFirst, sizeof kFirst},
    {u"55489b94", u"0badcafe", kSecond, sizeof kSecond},
};

TEST(Resource, FindsByTypeAndNameWithoutRegardToCase)
{
    const auto previous = platform::SetResources(kTable);

    const HRSRC found = FindResourceW(nullptr, u"0BADCAFE", u"55489B94");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 2u);
    const HGLOBAL loaded = LoadResource(nullptr, found);
    EXPECT_EQ(LockResource(loaded), static_cast<const void*>(kSecond));

    // This name exists only under the other type, so type and name must match in the same row.
    EXPECT_EQ(FindResourceW(nullptr, u"f62db8d6", u"55489b94"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // An unknown type is reported as such, even with a name that exists.
    EXPECT_EQ(FindResourceW(nullptr, u"f62db8d6", u"00000000"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);

    // Puts the earlier table back; the call returns the one it replaces.
    EXPECT_EQ(platform::SetResources(previous).data(), kTable);
}

}  // namespace

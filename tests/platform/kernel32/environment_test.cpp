/*
 * Checks how environment variables, held as UTF-8, are read as UTF-16, and how the result and the
 * last error together tell success, lack of room and absence apart.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "kernel32/environment.h"
#include "kernel32/error.h"

namespace {

TEST(Environment, ReadsValuesAndReportsTheRoomNeeded)
{
    ::setenv("KERNEL32_TEST_VALUE", "D\xC3\xA4ta", 1);
    WCHAR buffer[16];
    // The count is in UTF-16 units without the terminator: the five bytes of the value make four
    // units.
    EXPECT_EQ(GetEnvironmentVariableW(u"KERNEL32_TEST_VALUE", buffer, 16), 4u);
    EXPECT_EQ(std::u16string(buffer), u"D\u00e4ta");

    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    // Four units leave no room for the terminator, so the result is 4 + 1 = 5 and the buffer stays
    // untouched.
    EXPECT_EQ(GetEnvironmentVariableW(u"KERNEL32_TEST_VALUE", small, 4), 5u);
    EXPECT_EQ(small[0], u'x');

    ::setenv("KERNEL32_TEST_VALUE", "", 1);
    // An empty value also returns 0, so only a cleared last error tells it from a missing
    // variable.
    SetLastError(ERROR_INVALID_FUNCTION);
    EXPECT_EQ(GetEnvironmentVariableW(u"KERNEL32_TEST_VALUE", buffer, 16), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    ::unsetenv("KERNEL32_TEST_VALUE");
}

TEST(Environment, MissingVariableFailsWithNotFound)
{
    ::unsetenv("KERNEL32_TEST_MISSING");
    WCHAR buffer[8];
    EXPECT_EQ(GetEnvironmentVariableW(u"KERNEL32_TEST_MISSING", buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

}  // namespace

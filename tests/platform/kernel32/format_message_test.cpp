/*
 * Checks the system message texts that FormatMessageW writes: their exact form, that the listed
 * error codes have one, and the error left by each kind of failure. SystemText makes the call for
 * the first two tests, while the last calls FormatMessageW directly to vary flags and size.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel32/error.h"
#include "kernel32/format_message.h"

namespace {

// Returns the text for a code together with the unit after it, so that callers can check the
// terminator too; the result is empty if the call fails.
std::u16string SystemText(DWORD code, DWORD size = 2048)
{
    // Filled with question marks, so a terminator that was not written shows up as '?' in the
    // result.
    std::u16string buffer(size, u'?');
    const DWORD written = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, buffer.data(), size, nullptr);
    // The count written leaves the terminator out, hence the 1 added.
    return written == 0 ? std::u16string() : buffer.substr(0, written + 1);
}

TEST(FormatMessage, GivesTheStandardTextEndingInCrLf)
{
    SetLastError(ERROR_SUCCESS);
    // The explicit length keeps the terminator in the expected string: 42 units of text, CR LF and
    // the null make 45.
    EXPECT_EQ(SystemText(ERROR_FILE_NOT_FOUND),
              std::u16string(u"The system cannot find the file specified.\r\n\0", 45));
    EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED), std::u16string(u"Access is denied.\r\n\0", 20));
    EXPECT_EQ(SystemText(ERROR_SUCCESS), std::u16string(u"The operation completed successfully.\r\n\0", 40));
    // The successful calls have left the last error as it was set above.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST(FormatMessage, EveryCodeThePlatformSetsHasText)
{
    for (const DWORD code : {ERROR_SUCCESS,
                             ERROR_INVALID_FUNCTION,
                             ERROR_FILE_NOT_FOUND,
                             ERROR_PATH_NOT_FOUND,
                             ERROR_TOO_MANY_OPEN_FILES,
                             ERROR_ACCESS_DENIED,
                             ERROR_INVALID_HANDLE,
                             ERROR_NOT_ENOUGH_MEMORY,
                             ERROR_OUTOFMEMORY,
                             ERROR_NOT_SUPPORTED,
                             ERROR_FILE_EXISTS,
                             ERROR_INVALID_PARAMETER,
                             ERROR_BROKEN_PIPE,
                             ERROR_DISK_FULL,
                             ERROR_INSUFFICIENT_BUFFER,
                             ERROR_INVALID_NAME,
                             ERROR_NEGATIVE_SEEK,
                             ERROR_ALREADY_EXISTS,
                             ERROR_ENVVAR_NOT_FOUND,
                             ERROR_MORE_DATA,
                             ERROR_TOO_MANY_POSTS,
                             ERROR_INVALID_ADDRESS,
                             ERROR_ARITHMETIC_OVERFLOW,
                             ERROR_NOT_ENOUGH_QUOTA,
                             ERROR_INVALID_WINDOW_HANDLE,
                             ERROR_CLASS_ALREADY_EXISTS,
                             ERROR_CLASS_DOES_NOT_EXIST,
                             ERROR_CLASS_HAS_WINDOWS,
                             ERROR_RESOURCE_DATA_NOT_FOUND,
                             ERROR_RESOURCE_TYPE_NOT_FOUND,
                             ERROR_RESOURCE_NAME_NOT_FOUND,
                             ERROR_DEVICE_NOT_CONNECTED}) {
        const std::u16string text = SystemText(code);
        // A code without text gives an empty string, for which size() - 4 would wrap round, so the
        // test must stop here first.
        ASSERT_GE(text.size(), 4u) << code;
        EXPECT_EQ(text.substr(text.size() - 4), std::u16string(u".\r\n\0", 4)) << code;
    }
}

TEST(FormatMessage, FailsWithTheReasonInTheLastError)
{
    WCHAR buffer[64] = {};
    struct Case {
        DWORD flags;
        DWORD code;
        DWORD size;
        DWORD error;
    };
    // Each case has one thing wrong: an unknown code, a buffer one unit short, or an extra flag
    // that is refused.
    const Case cases[] = {
        {FORMAT_MESSAGE_FROM_SYSTEM, 0xDEADBEEF, 64, ERROR_MR_MID_NOT_FOUND},
        {FORMAT_MESSAGE_FROM_SYSTEM, 12345, 64, ERROR_MR_MID_NOT_FOUND},
        // "Access is denied." is 17 units: with CR LF and the terminator it needs 20.
        {FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, 19, ERROR_INSUFFICIENT_BUFFER},
        {FORMAT_MESSAGE_FROM_SYSTEM | 0x100, ERROR_ACCESS_DENIED, 64, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Cleared each time, so that an error left by the case before cannot pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.code, 0, buffer, c.size, nullptr), 0u) << c.code;
        EXPECT_EQ(GetLastError(), c.error) << c.code;
    }
    // Twenty units are an exact fit, and the result is 19 because the terminator is not counted.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 20, nullptr), 19u);
}

}  // namespace

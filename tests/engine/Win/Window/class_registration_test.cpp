/*
 * Checks that registering window classes from one name pattern gives distinct classes, and that a
 * failure other than a name clash is thrown with the system's error text.
 */
#include <gtest/gtest.h>

#include "Win/Os/Exception.h"
#include "Win/Window/ClassRegistration.h"
#include "kernel32/error.h"
#include "user32/window.h"

namespace {

TEST(ClassRegistration, NamesComeFromTheCounterAndOtherFailuresThrowInsteadOfRetrying)
{
    const ATOM first = Ostrel::Win::RegisterUniquelyNamedClass("Registration Test %08x", DefWindowProcW);
    // The same pattern again: only the number put in for %08x keeps the two names apart.
    const ATOM second = Ostrel::Win::RegisterUniquelyNamedClass("Registration Test %08x", DefWindowProcW);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    // Removes the classes so that they do not outlive the test in this process.
    EXPECT_TRUE(UnregisterClassW(MAKEINTATOM(first), nullptr));
    EXPECT_TRUE(UnregisterClassW(MAKEINTATOM(second), nullptr));

    // An empty name is refused for good: trying again could never succeed.
    const std::string expected = "RegisterClassEx() failed - " + Ostrel::Win32ErrorText(ERROR_INVALID_PARAMETER);
    try {
        // Retrying on this error would show as a hang, not as a failed expectation.
        Ostrel::Win::RegisterUniquelyNamedClass("", DefWindowProcW);
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::Exception& exception) {
        EXPECT_EQ(std::string(exception.what()), expected);
    }
}

}  // namespace

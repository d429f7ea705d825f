#pragma once
// The message of what a call throws, so that a test can compare it whole.

#include <exception>
#include <string>

namespace testsupport {

// The message of the exception `action` throws, or "(no exception)" when it returns.
template <class Action>
std::string ErrorOf(Action&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

}  // namespace testsupport

/*
 * Checks the executable's path from GetModuleFileNameW against the link that Linux keeps in /proc.
 */
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "kernel32/error.h"
#include "kernel32/module.h"
#include "wintypes/wide.h"

namespace {

TEST(Module, NamesTheRunningExecutable)
{
    char expected[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", expected, sizeof expected);
    ASSERT_GT(length, 0);

    WCHAR path[PATH_MAX];
    const DWORD units = GetModuleFileNameW(nullptr, path, PATH_MAX);
    // readlink writes no terminator, so its length bounds the expected string.
    EXPECT_EQ(platform::Utf8FromWide(std::u16string_view(path, units)), std::string(expected, length));

    WCHAR cut[4];
    // A short buffer gets three units and a terminator, and the result is the buffer's size, 4,
    // rather than the length.
    EXPECT_EQ(GetModuleFileNameW(nullptr, cut, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(cut), std::u16string(path, 3));
}

}  // namespace

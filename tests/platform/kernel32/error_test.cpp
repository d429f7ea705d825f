/*
 * Checks the last error as a value of each thread, and the translation of errno into Win32 codes
 * that failing calls leave in it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "kernel32/error.h"

namespace {

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Differs from both codes used here, so a thread that stored nothing would show.
    DWORD seenByOther = 0xFFFFFFFF;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_INVALID_HANDLE);
    });
    other.join();
    // A new thread starts without its creator's error, and the error it sets itself does not reach
    // the creator.
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, FailedCallsMapErrnoToWin32Codes)
{
    struct Case {
        int error;
        DWORD code;
    };
    const Case cases[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},    {ENOTDIR, ERROR_PATH_NOT_FOUND},   {EACCES, ERROR_ACCESS_DENIED},
        {EBADF, ERROR_INVALID_HANDLE},     {ENOMEM, ERROR_NOT_ENOUGH_MEMORY}, {EEXIST, ERROR_ALREADY_EXISTS},
        {EINVAL, ERROR_INVALID_PARAMETER}, {ENOSPC, ERROR_DISK_FULL},         {ENAMETOOLONG, ERROR_INVALID_NAME},
        {EILSEQ, ERROR_INVALID_FUNCTION},
    };
    for (const Case& c : cases) {
        errno = c.error;
        // The result is FALSE, so a BOOL function can fail by returning this call.
        EXPECT_EQ(platform::FailWithErrno(), FALSE);
        EXPECT_EQ(GetLastError(), c.code) << c.error;
    }
}

}  // namespace

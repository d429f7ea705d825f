/*
 * Holds a last-error code for each thread and translates errno values into the Win32 codes stored
 * there.
 */
#include "kernel32/error.h"

#include <cerrno>

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

namespace platform {

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    // Shares its code with ENOMEM, so callers cannot tell the two apart.
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EOVERFLOW:
        return ERROR_ARITHMETIC_OVERFLOW;
    case EFAULT:
        return ERROR_INVALID_ADDRESS;
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    // An errno without a case, such as EIO, still becomes an error code, so a failure is not
    // reported as ERROR_SUCCESS.
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

BOOL FailWithErrno()
{
    // Call this straight after the failed call, since another library call in between may
    // overwrite errno.
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
}

}  // namespace platform

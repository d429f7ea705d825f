/*
 * Finds the text of a Win32 error code in a fixed table and copies it, with its line end and
 * terminator, into the caller's buffer. All checks come before the first write, so a failed call
 * leaves the buffer untouched. Success does not change the last error.
 */
#include "kernel32/format_message.h"

#include "kernel32/error.h"

namespace {

// The text points to a string literal, which lives as long as the program and is not to be freed.
struct SystemMessage {
    DWORD code;
    const char16_t* text;
};

// A code needs a row here to have a text. The order of rows is free, but the first row for a code
// wins. Marks such as %1 are copied as they stand, since no arguments are put in.
constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_ENVVAR_NOT_FOUND, u"The system could not find the environment option that was entered."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_TOO_MANY_POSTS, u"Too many posts were made to a semaphore."},
    {ERROR_MR_MID_NOT_FOUND,
     u"The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_INVALID_ADDRESS, u"Attempt to access invalid address."},
    {ERROR_ARITHMETIC_OVERFLOW, u"Arithmetic result exceeded 32 bits."},
    {ERROR_DEVICE_NOT_CONNECTED, u"The device is not connected."},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
    {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, u"Class still has open windows."},
    {ERROR_WINDOW_OF_OTHER_THREAD, u"Invalid window; it belongs to other thread."},
    {ERROR_INVALID_INDEX, u"Invalid index."},
    {ERROR_INVALID_THREAD_ID, u"Invalid thread identifier."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, u"The specified image file did not contain a resource section."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
    {ERROR_NOT_ENOUGH_QUOTA, u"Not enough quota is available to process this command."},
};

// Null means that the code has no row; ERROR_SUCCESS has one, so it gets a text like the others.
const char16_t* FindSystemMessage(DWORD code)
{
    for (const SystemMessage& message : kSystemMessages) {
        if (message.code == code)
            return message.text;
    }
    return nullptr;
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*)
{
    // The flags are compared whole, so FORMAT_MESSAGE_FROM_SYSTEM combined with any other bit is
    // refused.
    if (flags != FORMAT_MESSAGE_FROM_SYSTEM || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = FindSystemMessage(messageId);
    if (text == nullptr) {
        // This replaces the thread's last error, so a caller that still needs the code it asked
        // about must have kept it.
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Counts UTF-16 units without the terminator. "Access is denied." has 17, so the buffer must
    // hold 20 units and the call returns 19.
    DWORD length = 0;
    while (text[length] != 0)
        ++length;
    // The text, CR LF, and the terminator.
    if (size < length + 3) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (DWORD i = 0; i < length; ++i)
        buffer[i] = text[i];
    // The line end goes where the literal had its terminator, so a new terminator must follow it.
    buffer[length] = u'\r';
    buffer[length + 1] = u'\n';
    buffer[length + 2] = 0;
    // The terminator is left out of the count, so the returned value is also its index in the
    // buffer.
    return length + 2;
}

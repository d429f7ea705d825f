/*
 * Turns result codes into text by looking them up in one constant table, from which both public
 * functions read through Find. A code that isn't in the table still gives usable text: a fixed
 * name, or a description with the number in hex. The table never changes, so calls share no
 * mutable state.
 */
#include "d3d11/dxerr.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "d3d11/dxgi.h"

namespace {

// Both pointers refer to string literals, so an entry owns nothing and its text lasts as long as
// the program.
struct ErrorText {
    HRESULT code;
    const WCHAR* name;
    const WCHAR* description;
};

// Searched from the top for an exact match, so the order is free as long as no code appears twice;
// of two equal codes only the first would be found. Success codes are listed too.
constexpr ErrorText kErrors[] = {
    {S_OK, u"S_OK", u"The operation completed successfully."},
    {S_FALSE, u"S_FALSE", u"The operation completed successfully but did nothing."},
    {E_NOTIMPL, u"E_NOTIMPL", u"The method is not implemented."},
    {E_NOINTERFACE, u"E_NOINTERFACE", u"The object does not support the requested interface."},
    {E_POINTER, u"E_POINTER", u"A required pointer argument was null."},
    {E_ABORT, u"E_ABORT", u"The operation was aborted."},
    {E_FAIL, u"E_FAIL", u"An unspecified error occurred."},
    {E_ACCESSDENIED, u"E_ACCESSDENIED", u"Access was denied."},
    {E_OUTOFMEMORY, u"E_OUTOFMEMORY", u"There was not enough memory to complete the call."},
    {E_INVALIDARG, u"E_INVALIDARG", u"An invalid parameter was passed to the returning function."},
    {DXGI_ERROR_INVALID_CALL, u"DXGI_ERROR_INVALID_CALL",
     u"The application made an invalid call: its parameters or the state of an object were wrong."},
    {DXGI_ERROR_NOT_FOUND, u"DXGI_ERROR_NOT_FOUND", u"The requested object or item was not found."},
    {DXGI_ERROR_UNSUPPORTED, u"DXGI_ERROR_UNSUPPORTED",
     u"The requested functionality is not supported by the device or the driver."},
    {DXGI_ERROR_DEVICE_REMOVED, u"DXGI_ERROR_DEVICE_REMOVED", u"The graphics device was removed or stopped working."},
    {DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, u"DXGI_ERROR_NOT_CURRENTLY_AVAILABLE",
     u"The resource or request is not available at this time; the call may succeed later."},
    {DXGI_STATUS_OCCLUDED, u"DXGI_STATUS_OCCLUDED",
     u"The window is hidden or minimized, so nothing of the presented frame is visible."},
    {DXGI_STATUS_MODE_CHANGE_IN_PROGRESS, u"DXGI_STATUS_MODE_CHANGE_IN_PROGRESS",
     u"A display mode change is in progress; the call may succeed later."},
};

// Returns a pointer into kErrors, or null for a code the table lacks; both callers have to handle
// the null.
const ErrorText* Find(HRESULT hr)
{
    const auto it =
        std::find_if(std::begin(kErrors), std::end(kErrors), [hr](const ErrorText& entry) { return entry.code == hr; });
    return it == std::end(kErrors) ? nullptr : it;
}

}  // namespace

const WCHAR* DXGetErrorStringW(HRESULT hr)
{
    const ErrorText* entry = Find(hr);
    // The result is a literal in either case: the caller must not free it and may keep it.
    return entry ? entry->name : u"Unknown";
}

void DXGetErrorDescriptionW(HRESULT hr, WCHAR* description, DWORD count)
{
    // A count of zero leaves no room even for the terminator, and count - 1 below would wrap round
    // to a huge unsigned value.
    if (!description || count == 0)
        return;
    std::u16string text;
    if (const ErrorText* entry = Find(hr)) {
        text = entry->description;
    } else {
        // The message takes 31 characters and a terminator, since %08X prints exactly eight digits
        // for a 32-bit value: 0x80070006 gives "Unknown result code 0x80070006."
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Unknown result code 0x%08X.", static_cast<unsigned>(hr));
        // Widens unit by unit, which is enough because the message is plain ASCII.
        text.assign(buffer, buffer + std::char_traits<char>::length(buffer));
    }
    // One unit is kept back for the terminator. With count 8, "Access was denied." (18 units) is
    // cut to the 7 units "Access " and the terminator lands at index 7, the last one available.
    const std::size_t length = std::min<std::size_t>(text.size(), count - 1);
    std::copy_n(text.begin(), length, description);
    description[length] = u'\0';
}

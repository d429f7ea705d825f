#pragma once
// Known folders. Only the one the game stores its saves in exists here: FOLDERID_SavedGames is
// "$XDG_DATA_HOME/Saved Games", or "$HOME/.local/share/Saved Games" when XDG_DATA_HOME is unset,
// empty or not absolute (the XDG base-directory rule).

#include "wintypes/wintypes.h"

using PWSTR = WCHAR*;
using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;

inline constexpr KNOWNFOLDERID FOLDERID_SavedGames = {
    0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}};

inline constexpr DWORD KF_FLAG_CREATE = 0x00008000u;

inline constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

// On success *path is the folder (with '/' separators and no trailing one), to be freed with
// CoTaskMemFree. KF_FLAG_CREATE makes the folder and its parents when missing; without it a
// missing folder fails with HRESULT_FILE_NOT_FOUND. A folder that cannot be made fails with the
// HRESULT of the system's error, an unknown folder with E_INVALIDARG, no home with E_FAIL; on
// failure *path is null. The token must be null (the current user).
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path);

/*
 * Keeps the registry of window classes, in which each class is entered twice, under its folded
 * name and under its atom. Registering and unregistering change both maps within one hold of the
 * manager's lock, so the two agree whenever another thread looks. Windows share ownership of their
 * class record, and its window count holds off unregistering.
 */
#include "kernel32/error.h"
#include "user32/state.h"
#include "user32/window.h"

using namespace platform::user32;

namespace {

// Atoms of registered classes take the upper quarter of the atom space, as the system's do.
constexpr ATOM kFirstAtom = 0xC000;

// Goes on from the last atom given out, so a freed one comes back only after the range wraps from
// 0xFFFF to 0xC000. The 0x4000 tries visit each atom once; 0 means all are taken. Call with the
// lock held.
ATOM NextFreeAtom(Manager& manager)
{
    for (unsigned tries = 0; tries < 0x4000; ++tries) {
        manager.lastAtom = manager.lastAtom == 0xFFFF ? kFirstAtom : static_cast<ATOM>(manager.lastAtom + 1);
        if (manager.classesByAtom.count(manager.lastAtom) == 0)
            return manager.lastAtom;
    }
    return 0;
}

// Sets no last error, leaving that to its callers. The name must not be null, which would be
// looked up as atom 0.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name)
{
    Manager& manager = TheManager();
    if (IS_INTRESOURCE(name)) {
        auto it = manager.classesByAtom.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)));
        return it == manager.classesByAtom.end() ? nullptr : it->second;
    }
    auto it = manager.classesByName.find(FoldName(name));
    return it == manager.classesByName.end() ? nullptr : it->second;
}

}  // namespace

namespace platform::user32 {

std::shared_ptr<WindowClass> FindClass(LPCWSTR name)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    auto windowClass = FindClassLocked(name);
    if (!windowClass)
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return windowClass;
}

}  // namespace platform::user32

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    // The name must be a real, non-empty string, as an atom cannot name a new class.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == 0 ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Manager& manager = TheManager();
    std::lock_guard<std::mutex> guard(manager.lock);
    // Folded before the lookup, so names that differ only in case collide.
    std::u16string folded = FoldName(windowClass->lpszClassName);
    if (manager.classesByName.count(folded) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    const ATOM atom = NextFreeAtom(manager);
    if (atom == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto entry = std::make_shared<WindowClass>();
    entry->atom = atom;
    entry->name = windowClass->lpszClassName;
    entry->style = windowClass->style;
    entry->procedure = windowClass->lpfnWndProc;
    entry->windowExtra = windowClass->cbWndExtra;
    manager.classesByName.emplace(std::move(folded), entry);
    manager.classesByAtom.emplace(atom, entry);
    return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (className == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Manager& manager = TheManager();
    std::lock_guard<std::mutex> guard(manager.lock);
    auto entry = FindClassLocked(className);
    if (!entry) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (entry->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Folding the stored name gives the key used at registration, even when the caller passed an
    // atom.
    manager.classesByName.erase(FoldName(entry->name.c_str()));
    manager.classesByAtom.erase(entry->atom);
    return TRUE;
}

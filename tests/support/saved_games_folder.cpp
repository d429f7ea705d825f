/*
 * Points XDG_DATA_HOME, which the whole process shares, at a fresh folder while the object lives;
 * nested objects must therefore end in reverse order.
 */
#include "support/saved_games_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

SavedGamesFolder::SavedGamesFolder(const std::filesystem::path& base)
{
    std::string pattern = (base / "saved_games_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_root = pattern;
    // Copied, because the setenv below may invalidate what getenv returned.
    if (const char* previous = std::getenv("XDG_DATA_HOME"))
        m_previous = previous;
    ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
}

SavedGamesFolder::~SavedGamesFolder()
{
    if (m_previous)
        ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // A failed removal must not throw out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

}  // namespace testsupport

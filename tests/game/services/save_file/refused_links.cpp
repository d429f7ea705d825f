#include "refused_links.h"

#include <cerrno>
#include <dlfcn.h>

namespace {

int g_error = 0;

}  // namespace

namespace savefiletest {

refused_links::refused_links(int error)
{
    g_error = error;
}

refused_links::~refused_links()
{
    g_error = 0;
}

}  // namespace savefiletest

// Defined in the program, it stands before the C library's for every caller in it.
extern "C" int link(const char* from, const char* to) noexcept
{
    if (g_error != 0) {
        errno = g_error;
        return -1;
    }
    static const auto library_link = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
    return library_link(from, to);
}

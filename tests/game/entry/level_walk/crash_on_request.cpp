/*
 * Parses the request once, on the first call, then compares each step with it, so a malformed
 * setting ends the program at that call, whichever step it names.
 */
#include "crash_on_request.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace level_walk {

namespace {

enum class crash { none, abort, fault };

struct crash_request {
    crash kind = crash::none;
    int step = 0;
};

crash_request read_request()
{
    const char* given = std::getenv("LEVEL_WALK_CRASH");
    if (given == nullptr || *given == '\0')
        return {};
    const char* at = std::strchr(given, '@');
    const std::string kind = at != nullptr ? std::string(given, at) : given;
    char* end = nullptr;
    const long step = at != nullptr ? std::strtol(at + 1, &end, 10) : -1;
    // Without an '@', step is -1 and end stays null, so the step < 0 test must come before *end is
    // read. "abort@" parses as 0 but leaves end at at + 1; "abort@12x" stops at the x; both are
    // refused.
    if ((kind != "abort" && kind != "fault") || step < 0 || end == at + 1 || *end != '\0') {
        std::fprintf(stderr, "level_walk: LEVEL_WALK_CRASH must be abort@<step> or fault@<step>, not \"%s\"\n", given);
        std::exit(1);
    }
    return {kind == "abort" ? crash::abort : crash::fault, int(step)};
}

}  // namespace

void crash_if_asked(int step)
{
    static const crash_request request = read_request();
    if (request.kind == crash::none || step != request.step)
        return;
    // abort raises SIGABRT, while the write below raises a memory fault signal.
    if (request.kind == crash::abort)
        std::abort();
    // A page that allows no access: the write faults in every build, sanitized or not.
    void* const page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = step;
}

}  // namespace level_walk

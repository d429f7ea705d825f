// Has every folder report a longest name of 1530 bytes, as vfat and exFAT report theirs (255
// characters of up to six bytes), while the folder underneath still refuses a name over its own
// limit: a program that trusts the report makes names the folder refuses.

#include <dlfcn.h>
#include <unistd.h>

namespace {

constexpr long kReportedLongestName = 1530;

}  // namespace

extern "C" long fpathconf(int file, int name)
{
    using Ask = long (*)(int, int);
    static const Ask real = reinterpret_cast<Ask>(::dlsym(RTLD_NEXT, "fpathconf"));
    return name == _PC_NAME_MAX ? kReportedLongestName : real(file, name);
}

extern "C" long pathconf(const char* path, int name)
{
    using Ask = long (*)(const char*, int);
    static const Ask real = reinterpret_cast<Ask>(::dlsym(RTLD_NEXT, "pathconf"));
    return name == _PC_NAME_MAX ? kReportedLongestName : real(path, name);
}

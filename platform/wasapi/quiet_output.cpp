#include "wasapi/quiet_output.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "diagnostics/diagnostics.h"

namespace platform::wasapi {
namespace {

// ALSA's handler type, declared here so that no ALSA headers or link are needed: the library is
// loaded by name, as SDL loads it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::atomic<bool> g_reported{false};

}  // namespace

void SilenceAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the process, so that the handler stays in place for SDL's use of it.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr)
            return;
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
    });
}

void ReportNoOutput()
{
    if (!g_reported.exchange(true))
        Diagnose("no audio device: playing without sound");
}

void ForgetNoOutputReport()
{
    g_reported = false;
}

}  // namespace platform::wasapi

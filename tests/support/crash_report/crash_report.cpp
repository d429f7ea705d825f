// Installed as the program loads, before its main: on a fault or an abort it writes which signal
// struck which thread, then that thread's stack, to the standard error, and lets the signal end
// the program as it would have (same status, same core). The stack is the raw return addresses as
// the C library names them; testsupport::RunProgram adds the function names of the program's own.
// Only async-signal-safe calls run in the handler: the heap may be what is broken.

#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

struct fatal_signal {
    int number;
    const char* name;
};

constexpr fatal_signal fatal_signals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

constexpr int most_frames = 64;

// A stack overflow in the main thread still gets its report.
alignas(16) char alternate_stack[64 * 1024];

void put(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= std::size_t(written);
    }
}

void put_number(long number)
{
    char digits[24];
    char* at = digits + sizeof digits;
    *--at = '\0';
    do {
        *--at = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    put(at);
}

void report(int number, siginfo_t*, void*)
{
    const int saved_errno = errno;
    const char* name = "a fatal signal";
    for (const fatal_signal& each : fatal_signals)
        if (each.number == number)
            name = each.name;
    char thread[17] = {};
    ::prctl(PR_GET_NAME, thread);
    put("\n*** ");
    put(program_invocation_short_name);
    put(" caught ");
    put(name);
    put(" (signal ");
    put_number(number);
    put(") in thread ");
    put_number(long(::gettid()));
    put(" \"");
    put(thread);
    put("\"; its stack:\n");
    void* frames[most_frames];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, most_frames), STDERR_FILENO);
    put("*** end of the stack\n");
    errno = saved_errno;
    // The handler was reset as it ran: raised again, the signal ends the program as it would have.
    ::raise(number);
}

__attribute__((constructor)) void install()
{
    // The first backtrace loads the unwinder, which allocates: never in the handler.
    void* warm[1];
    ::backtrace(warm, 1);
    stack_t stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = report;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const fatal_signal& each : fatal_signals)
        ::sigaction(each.number, &action, nullptr);
}

}  // namespace

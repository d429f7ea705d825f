#include "files/TemporaryFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace tools::files {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr char kSuffix[] = ".tmp.";
constexpr std::size_t kSuffixLength = sizeof kSuffix - 1 + 6;

std::mutex g_replaces;

// What a handler of an ending signal, on another thread, knows of the temporary. The replacing thread
// makes, renames and removes it only while `g_settling` is set, and the handler waits for that to
// clear, so that it finds the temporary made and not yet renamed, or none.
std::atomic<bool> g_settling{false};
std::atomic<int> g_takenSignal{0};
std::atomic<bool> g_made{false};
int g_madeFolder = -1;
char g_madeName[NAME_MAX + 1];

void RemoveTemporaryAndEnd(int signal)
{
    g_takenSignal.store(signal);
    while (g_settling.load()) {
        const timespec instant = {0, 1000000};
        ::nanosleep(&instant, nullptr);
    }
    if (g_made.load())
        ::unlinkat(g_madeFolder, g_madeName, 0);
    ::signal(signal, SIG_DFL);
    // Held while this handler runs: the program ends by it as the handler returns.
    ::raise(signal);
}

sigset_t EndingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals)
        sigaddset(&signals, signal);
    return signals;
}

// The replacing thread holds the ending signals, so a handler never runs there, in the middle of
// a step it would wait for; one held there is found pending before the temporary takes the name.
bool EndingSignalCame(const sigset_t& handled)
{
    if (g_takenSignal.load() != 0)
        return true;
    sigset_t pending;
    ::sigpending(&pending);
    for (const int signal : kEndingSignals) {
        if (sigismember(&handled, signal) && sigismember(&pending, signal))
            return true;
    }
    return false;
}

// Makes, renames or removes the temporary as one step that a handler on another thread never sees
// halfway, unless an ending signal came first: EINTR then.
template <typename Step>
int Settle(const sigset_t& handled, Step step)
{
    g_settling.store(true);
    const int error = EndingSignalCame(handled) ? EINTR : step();
    g_settling.store(false);
    return error;
}

// The name cut to at most `length` bytes, at the start of a character rather than within one.
std::string ShortenedTo(const std::string& name, std::size_t length)
{
    if (name.size() <= length)
        return name;
    std::size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& file) : m_oneAtATime(g_replaces)
{
    const sigset_t ending = EndingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &m_maskBefore);
    // A signal the program ignores, or handles itself, is left to it.
    sigemptyset(&m_handled);
    for (const int signal : kEndingSignals) {
        struct sigaction before;
        if (::sigaction(signal, nullptr, &before) != 0 || (before.sa_flags & SA_SIGINFO) != 0 ||
            before.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = &RemoveTemporaryAndEnd;
        action.sa_mask = ending;
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) == 0)
            sigaddset(&m_handled, signal);
    }

    const std::filesystem::path path(file);
    m_finalName = path.filename().string();
    m_folder = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        m_error = errno;
        return;
    }
    long longest = ::fpathconf(m_folder, _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    const std::string stem =
        ShortenedTo(m_finalName, longest > long(kSuffixLength) ? std::size_t(longest) - kSuffixLength : 0);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    m_error = EEXIST;
    for (int attempt = 0; attempt < 100 && m_error == EEXIST; ++attempt) {
        m_name = stem + kSuffix;
        for (int i = 0; i < 6; ++i)
            m_name += kLetters[random() % (sizeof kLetters - 1)];
        m_error = Settle(m_handled, [&] {
            m_descriptor = ::openat(m_folder, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_descriptor < 0)
                return errno;
            std::memcpy(g_madeName, m_name.c_str(), m_name.size() + 1);
            g_madeFolder = m_folder;
            g_made.store(true);
            return 0;
        });
    }
}

TemporaryFile::~TemporaryFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    g_settling.store(true);
    if (g_made.exchange(false))
        ::unlinkat(m_folder, m_name.c_str(), 0);
    g_settling.store(false);
    if (m_folder >= 0)
        ::close(m_folder);
    for (const int signal : kEndingSignals) {
        if (sigismember(&m_handled, signal))
            ::signal(signal, SIG_DFL);
    }
    // A signal taken by another thread, or held here, now ends the program by its default action.
    if (const int signal = g_takenSignal.load())
        ::raise(signal);
    ::pthread_sigmask(SIG_SETMASK, &m_maskBefore, nullptr);
}

int TemporaryFile::CloseAndRename()
{
    const int closed = ::close(m_descriptor);
    m_descriptor = -1;
    if (closed != 0)
        return errno;
    return Settle(m_handled, [&] {
        if (::renameat(m_folder, m_name.c_str(), m_folder, m_finalName.c_str()) != 0)
            return errno;
        g_made.store(false);
        return 0;
    });
}

}  // namespace tools::files

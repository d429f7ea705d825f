#include "files/TemporaryFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>

namespace tools::files {

namespace {

// The signals whose default action ends the program and that say no fault of the program's own.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};
constexpr char kSuffix[] = ".tmp.";
constexpr std::size_t kRandomLetters = 6;

std::mutex g_replaces;

// What a handler of an ending signal, on another thread, knows of the temporary. The replacing thread
// makes, renames and removes it only while `g_settling` is set, and the handler waits for that to
// clear, so that it finds the temporary made and not yet renamed, or none.
std::atomic<bool> g_settling{false};
std::atomic<int> g_takenSignal{0};
std::atomic<bool> g_made{false};
int g_madeFolder = -1;
const char* g_madeName = nullptr;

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

// The ending signals left at their default action and not blocked when the replace begins: the
// others are left as the caller set them, and one it blocked stays pending.
sigset_t SignalsToHandle(const sigset_t& blocked)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals) {
        struct sigaction action;
        if (!sigismember(&blocked, signal) && ::sigaction(signal, nullptr, &action) == 0 &&
            (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL)
            sigaddset(&signals, signal);
    }
    return signals;
}

// The replacing thread holds the signals it handles, so a handler never runs there, in the middle
// of a step it would wait for; one held there is found pending before the temporary takes the name.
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

// The name without as many characters at its end as the temporary's suffix has, so that the
// temporary's name is no longer than the name itself, in bytes and in characters alike.
std::string MadeRoomForTheSuffix(const std::string& name)
{
    std::size_t end = name.size();
    for (std::size_t cut = 0; cut < sizeof kSuffix - 1 + kRandomLetters && end > 0; ++cut) {
        do
            --end;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80);
    }
    return name.substr(0, end);
}

std::string RandomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string letters;
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& file) : m_oneAtATime(g_replaces)
{
    ::pthread_sigmask(SIG_SETMASK, nullptr, &m_maskBefore);
    m_handled = SignalsToHandle(m_maskBefore);
    ::pthread_sigmask(SIG_BLOCK, &m_handled, nullptr);
    struct sigaction action = {};
    action.sa_handler = &RemoveTemporaryAndEnd;
    action.sa_mask = m_handled;
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) {
        if (sigismember(&m_handled, signal))
            ::sigaction(signal, &action, nullptr);
    }

    const std::filesystem::path path(file);
    m_finalName = path.filename().string();
    m_folder = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        m_error = errno;
        return;
    }
    // Where the folder refuses a name that long, the name is shortened; no limit the folder
    // reports is trusted (vfat reports 1530 bytes and takes 255 characters).
    std::string stem = m_finalName;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_name = stem + kSuffix + RandomLetters();
        m_error = Settle(m_handled, [&] {
            m_descriptor = ::openat(m_folder, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_descriptor < 0)
                return errno;
            g_madeName = m_name.c_str();
            g_madeFolder = m_folder;
            g_made.store(true);
            return 0;
        });
        if (m_error == ENAMETOOLONG && stem == m_finalName)
            stem = MadeRoomForTheSuffix(m_finalName);
        else if (m_error != EEXIST)
            break;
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

/*
 * Hands messages to the installed sink, or to stderr without one; both functions share one lazily
 * made channel under its lock.
 */
#include "diagnostics/diagnostics.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct Channel {
    std::mutex lock;
    DiagnosticSink sink;
};

Channel& TheChannel()
{
    static Channel* channel = new Channel;  // messages may come from threads still running at exit
    return *channel;
}

}  // namespace

void Diagnose(const std::string& message)
{
    Channel& channel = TheChannel();
    DiagnosticSink sink;
    {
        std::lock_guard<std::mutex> guard(channel.lock);
        // Copied so the sink runs unlocked: it may itself call Diagnose or SetDiagnosticSink,
        // which would deadlock on this plain mutex.
        sink = channel.sink;
    }
    if (sink)
        sink(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink)
{
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> guard(channel.lock);
    std::swap(channel.sink, sink);
    return sink;
}

}  // namespace platform

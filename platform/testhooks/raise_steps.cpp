/*
 * Raises signals in the program itself at chosen moments of a run. ArmRaises parses a
 * comma-separated list and installs OnStep as the start-step hook. Start steps and presented
 * frames then both pass through RaiseDue, which picks the due entries with a predicate and marks
 * them, so each is raised once. The list is shared between threads under one lock.
 */
#include "testhooks/raise_steps.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "user32/start_steps.h"

namespace platform::testhooks {

namespace {

struct Raise {
    int signal = 0;
    std::optional<StartStep> step;  // or else the frame
    std::uint32_t frame = 0;
    bool raised = false;
};

struct Armed {
    std::mutex lock;
    std::vector<Raise> raises;
};

Armed& TheArmed()
{
    static Armed* armed = new Armed;  // steps may be taken by threads still running at exit
    return *armed;
}

std::optional<StartStep> StepNamed(const std::string& name)
{
    if (name == "video")
        return StartStep::kVideoStarted;
    if (name == "window")
        return StartStep::kWindowCreated;
    if (name == "swap-chain")
        return StartStep::kSwapChainCreated;
    if (name == "shown")
        return StartStep::kWindowShown;
    return std::nullopt;
}

Raise Parse(const std::string& item)
{
    const std::size_t at = item.find('@');
    const std::string signal = item.substr(0, at);
    const std::string moment = at == std::string::npos ? "" : item.substr(at + 1);
    Raise raise;
    raise.signal = signal == "INT" ? SIGINT : signal == "TERM" ? SIGTERM : 0;
    raise.step = StepNamed(moment);
    // Nine digits at most fit 32 bits. "30" gives frame 30; "0" or an unknown word leaves frame 0,
    // which is refused below.
    if (!raise.step && !moment.empty() && moment.find_first_not_of("0123456789") == std::string::npos &&
        moment.size() <= 9)
        raise.frame = static_cast<std::uint32_t>(std::strtoul(moment.c_str(), nullptr, 10));
    if (raise.signal == 0 || (!raise.step && raise.frame == 0))
        throw std::runtime_error("OSTREL_RAISE must list INT or TERM at video, window, swap-chain, shown or a frame "
                                 "number above 0, such as INT@window,TERM@30, not \"" +
                                 item + "\"");
    return raise;
}

// Raises, outside the lock, each armed raise that is due and not raised yet.
template <typename Due>
void RaiseDue(Due due)
{
    // Collected under the lock but raised after it: a signal handler can run on this thread inside
    // raise, and one that led back here would block on a mutex its own thread holds.
    std::vector<int> signals;
    {
        Armed& armed = TheArmed();
        std::lock_guard<std::mutex> guard(armed.lock);
        for (Raise& raise : armed.raises)
            if (!raise.raised && due(raise)) {
                raise.raised = true;
                signals.push_back(raise.signal);
            }
    }
    for (int signal : signals)
        ::raise(signal);
}

void OnStep(StartStep step)
{
    // An entry without a step compares unequal to every step, so frame entries never match here.
    RaiseDue([step](const Raise& raise) { return raise.step == step; });
}

}  // namespace

void ArmRaises(const std::string& list)
{
    // Parsed into a local list first, so a bad item throws before the armed list is touched.
    std::vector<Raise> raises;
    // "INT@window,TERM@30" gives items starting at 0 and 11. A start equal to the size is still
    // parsed, so a trailing comma yields an empty item, which Parse refuses.
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        raises.push_back(Parse(list.substr(start, end - start)));
        start = end + 1;
    }
    Armed& armed = TheArmed();
    std::lock_guard<std::mutex> guard(armed.lock);
    armed.raises = std::move(raises);
    SetStartStepHook(armed.raises.empty() ? nullptr : &OnStep);
}

void RaiseAfterFrame(std::uint32_t frame)
{
    // Step entries keep frame 0, so they are ruled out by their step and not by the number.
    RaiseDue([frame](const Raise& raise) { return !raise.step && raise.frame == frame; });
}

}  // namespace platform::testhooks

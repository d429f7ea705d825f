// Process spaces: the order of attachment, moves between spaces, the references that keep a
// space alive, and callbacks that change the list while the space is being updated.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/Process/Process.h"

namespace Ostrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Processes named by a letter that log their name when they run.
class ProcessTest : public testing::Test {
protected:
    struct Named {
        std::vector<std::string>* log;
        std::string name;
        std::function<void()> then;
        Process process;
    };

    Named& Make(const std::string& name, const Reference<ProcessSpace>& space)
    {
        auto named = std::make_unique<Named>();
        named->log = &log;
        named->name = name;
        named->process.Attach(space, Callback{named.get(), [](void* user) {
                                                  Named& self = *static_cast<Named*>(user);
                                                  self.log->push_back(self.name);
                                                  if (self.then)
                                                      self.then();
                                              }});
        return *m_processes.emplace_back(std::move(named));
    }

    std::vector<std::string> Run(ProcessSpace& space)
    {
        log.clear();
        space.Update();
        return log;
    }

    std::vector<std::string> log;
    Reference<ProcessSpace> space = ProcessSpace::Create();
    Reference<ProcessSpace> other = ProcessSpace::Create();

private:
    std::vector<std::unique_ptr<Named>> m_processes;
};

TEST_F(ProcessTest, ANewSpaceIsEmptyAndUpdatingItOnlyCountsTheFrame)
{
    EXPECT_EQ(space->ReferenceCount(), 1u);
    EXPECT_EQ(space->ProcessCount(), 0u);
    EXPECT_EQ(space->FrameCount(), 0u);
    EXPECT_THAT(Run(*space), IsEmpty());
    EXPECT_THAT(Run(*space), IsEmpty());
    EXPECT_EQ(space->FrameCount(), 2u);
}

TEST_F(ProcessTest, ProcessesRunInAttachmentOrderAndAnIdleOneKeepsItsPlace)
{
    Make("A", space);
    Named& b = Make("B", space);
    Make("C", space);
    b.process.SetCallback({});
    EXPECT_THAT(Run(*space), ElementsAre("A", "C"));
    b.process.SetCallback(Callback{&b, [](void* user) { static_cast<Named*>(user)->log->push_back("b"); }});
    EXPECT_THAT(Run(*space), ElementsAre("A", "b", "C"));
    EXPECT_EQ(space->ProcessCount(), 3u);
    EXPECT_EQ(space->ReferenceCount(), 4u);
}

TEST_F(ProcessTest, MovingToTheSameSpaceKeepsThePlaceAndAnotherSpaceAppends)
{
    Make("A", space);
    Named& b = Make("B", space);
    Make("C", space);
    b.process.SetSpace(space);
    EXPECT_EQ(space->ProcessCount(), 3u);
    EXPECT_EQ(space->ReferenceCount(), 4u);
    EXPECT_THAT(Run(*space), ElementsAre("A", "B", "C"));

    b.process.SetSpace(other);
    EXPECT_EQ(space->ProcessCount(), 2u);
    EXPECT_EQ(space->ReferenceCount(), 3u);
    EXPECT_EQ(other->ReferenceCount(), 2u);
    EXPECT_THAT(Run(*other), ElementsAre("B"));
    b.process.SetSpace(space);
    EXPECT_THAT(Run(*space), ElementsAre("A", "C", "B"));

    b.process.SetSpace(nullptr);
    EXPECT_EQ(b.process.Space(), nullptr);
    EXPECT_THAT(Run(*space), ElementsAre("A", "C"));
    EXPECT_EQ(other->ReferenceCount(), 1u);
}

TEST_F(ProcessTest, AttachedProcessesKeepTheSpaceAfterItsCreatorLetsGo)
{
    auto first = std::make_unique<Process>(space, Callback{});
    auto second = std::make_unique<Process>(space, Callback{});
    ProcessSpace* raw = space.Get();
    space.Reset();
    EXPECT_EQ(raw->ReferenceCount(), 2u);
    first.reset();
    EXPECT_EQ(raw->ReferenceCount(), 1u);
    EXPECT_EQ(raw->ProcessCount(), 1u);
    raw->Update();
    EXPECT_EQ(raw->FrameCount(), 1u);
    second.reset();  // the sanitizer build reports a leak when the space outlives this
}

TEST_F(ProcessTest, ANullSpaceLeavesANewProcessDetached)
{
    const Process process(nullptr, Callback{});
    EXPECT_EQ(process.Space(), nullptr);
    EXPECT_EQ(process.Next(), nullptr);
}

TEST_F(ProcessTest, CallbacksMayDetachOrDestroyProcessesOfTheSpaceBeingUpdated)
{
    Named& a = Make("A", space);
    Named& b = Make("B", space);
    Named& c = Make("C", space);
    Named& d = Make("D", space);

    // A running process that leaves: the walk goes on with its successor.
    b.then = [&] { b.process.SetSpace(other); };
    EXPECT_THAT(Run(*space), ElementsAre("A", "B", "C", "D"));
    EXPECT_THAT(Run(*space), ElementsAre("A", "C", "D"));

    // A process that takes out itself, and one that takes out itself and its successor.
    a.then = [&] { a.process.SetSpace(nullptr); };
    c.then = [&] {
        c.process.SetSpace(nullptr);
        d.process.SetSpace(nullptr);
    };
    EXPECT_THAT(Run(*space), ElementsAre("A", "C"));
    EXPECT_EQ(space->ProcessCount(), 0u);

    // The last process that leaves and attaches a newcomer: the newcomer runs in the same walk.
    b.process.SetSpace(space);
    b.then = [&] {
        b.process.SetSpace(nullptr);
        Make("E", space);
    };
    EXPECT_THAT(Run(*space), ElementsAre("B", "E"));
    EXPECT_THAT(Run(*space), ElementsAre("E"));
}

TEST_F(ProcessTest, AProcessThatLeavesAndJoinsAgainRunsOnceAWalk)
{
    Named& a = Make("A", space);
    Named& b = Make("B", space);
    Make("C", space);
    // Each rejoins from its own callback, a few times at most, so that a walk that keeps
    // coming back to it shows as repeats rather than never ending.
    int rejoins = 0;
    auto rejoin = [&](Named& named) {
        return [&] {
            if (++rejoins > 4)
                return;
            named.process.SetSpace(nullptr);
            named.process.SetSpace(space);
        };
    };
    b.then = rejoin(b);
    EXPECT_THAT(Run(*space), ElementsAre("A", "B", "C"));
    EXPECT_THAT(Run(*space), ElementsAre("A", "C", "B")) << "B went to the end";

    b.then = nullptr;
    a.then = rejoin(a);
    rejoins = 0;
    EXPECT_THAT(Run(*space), ElementsAre("A", "C", "B"));
    // Now the last one: its successor is none, and the newcomer is itself.
    rejoins = 0;
    EXPECT_THAT(Run(*space), ElementsAre("C", "B", "A"));
    EXPECT_EQ(space->ProcessCount(), 3u);
}

TEST_F(ProcessTest, TheLastProcessMayReleaseTheSpaceFromItsOwnCallback)
{
    auto process = std::make_unique<Process>();
    process->Attach(space,
                    Callback{&process, [](void* user) { static_cast<std::unique_ptr<Process>*>(user)->reset(); }});
    ProcessSpace* raw = space.Get();
    space.Reset();
    raw->Update();  // must not touch the space after the callback deleted it
    EXPECT_EQ(process, nullptr);
}

}  // namespace
}  // namespace Ostrel

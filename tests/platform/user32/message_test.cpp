/*
 * Exercises the threads' message queues and the waits built on them: sends between threads, the
 * order, filtering and limit of posts, and procedures queued to a thread that waits alertably.
 * Windows made through a Recorder note what reaches them, and a test reads that back with
 * Recorder::Take; WindowThread puts such a window on a thread that pumps it. The records are
 * shared, so a test that counts them first takes away what the window's creation left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "kernel32/error.h"
#include "kernel32/handle.h"
#include "kernel32/thread.h"
#include "kernel32/wait.h"
#include "recorder.h"

using user32test::Recorder;

namespace {

// A thread that owns one message window and serves its queue until WM_QUIT.
class WindowThread {
public:
    // Returns once the window exists: the future hands over its handle, and m_id, stored before
    // that, can be read from then on too.
    explicit WindowThread(Recorder& recorder)
    {
        std::promise<HWND> created;
        auto window = created.get_future();
        // Started in the body, not in an initializer, because m_id and m_quitCode are declared
        // after m_thread and must be initialized before the thread writes them. The thread keeps
        // `this`, so the object has to stay where it is.
        m_thread = std::thread([&] {
            m_id = GetCurrentThreadId();
            // Created on this thread, because a window's messages go to the thread that created
            // it.
            created.set_value(recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE));
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0))
                DispatchMessageW(&message);
            // GetMessageW returned 0 for WM_QUIT, whose wParam carries the exit code.
            m_quitCode = static_cast<int>(message.wParam);
        });
        m_window = window.get();
    }
    // Ends the loop only if Join has not been called; after a join the thread is no longer
    // joinable and there is nothing to stop.
    ~WindowThread()
    {
        if (m_thread.joinable()) {
            PostThreadMessageW(m_id, WM_QUIT, 0, 0);
            m_thread.join();
        }
    }
    HWND Window() const { return m_window; }
    DWORD Id() const { return m_id; }
    // Posts no WM_QUIT itself, so the caller must have done so or this waits forever. The join
    // also orders the thread's write of m_quitCode before the read here.
    int Join()
    {
        m_thread.join();
        return m_quitCode;
    }

private:
    std::thread m_thread;
    std::atomic<DWORD> m_id{0};
    HWND m_window = nullptr;
    int m_quitCode = -1;
};

TEST(Messages, ASendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult)
{
    Recorder recorder(u"Send Test");
    Recorder::Answer(WM_USER + 1, 42);
    WindowThread owner(recorder);
    // Drops the messages of the window's creation, so that the send below leaves exactly one
    // record.
    Recorder::Take();
    EXPECT_EQ(SendMessageW(owner.Window(), WM_USER + 1, 3, 4), 42);
    const auto records = Recorder::Take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].thread, owner.Id());
    EXPECT_EQ(records[0].wParam, 3u);
}

TEST(Messages, PostedMessagesKeepTheirOrderAndWmQuitEndsTheLoop)
{
    Recorder recorder(u"Order Test");
    WindowThread owner(recorder);
    Recorder::Take();
    for (WPARAM i = 0; i < 100; ++i)
        ASSERT_TRUE(PostMessageW(owner.Window(), WM_USER, i, 0));
    // Queued behind the hundred posts: an exit code of 5 together with all 100 records shows that
    // the quit did not overtake them.
    ASSERT_TRUE(PostThreadMessageW(owner.Id(), WM_QUIT, 5, 0));
    // Posting does not wait for the window's procedure, so the records are complete only after the
    // join.
    EXPECT_EQ(owner.Join(), 5);
    const auto records = Recorder::Take();
    ASSERT_EQ(records.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(records[i].wParam, i);
}

TEST(Messages, PeekFiltersAndCanLeaveTheMessageQueued)
{
    Recorder recorder(u"Peek Test");
    HWND window = recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE);
    PostMessageW(window, WM_USER, 1, 0);
    PostMessageW(window, WM_USER + 5, 2, 0);
    // With no window, the message goes to the calling thread's own queue.
    PostMessageW(nullptr, WM_USER + 6, 3, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 2u);
    // The queue still holds 1, 2, 3, as the peek before removed nothing. The filter admits 2 and 3
    // and yields the older; the unfiltered peeks then find 1 and 3.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 5, WM_USER + 6, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

TEST(Messages, AFullQueueAndAnUnknownThreadRefusePosts)
{
    Recorder recorder(u"Quota Test");
    HWND window = recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE);
    int posted = 0;
    // The queue holds 10000 messages, so the 10001st post fails and is not counted. The bound of
    // 20000 ends the loop should no post ever be refused.
    while (PostMessageW(window, WM_USER, 0, 0) && posted < 20000)
        ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    MSG message;
    // Emptying the queue makes room again, as the next post shows.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(PostMessageW(window, WM_USER, 0, 0));
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    DestroyWindow(window);

    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_QUIT, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    SetLastError(0);
    // The window was destroyed above, so its handle no longer names one.
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// Each thread's window answers WM_USER by sending WM_USER + 1 to the other thread's window,
// which can only be answered while the first thread waits in its own send.
HWND g_partner[2];

// The wParam of WM_USER is the index in g_partner of the window to ask, so the answer is 1 + 10 =
// 11.
LRESULT CrossProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        return 1 + SendMessageW(g_partner[wParam], WM_USER + 1, 0, 0);
    if (message == WM_USER + 1)
        return 10;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Messages, TwoThreadsSendingToEachOtherServeEachOtherWhileTheyWait)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = CrossProcedure;
    windowClass.lpszClassName = u"Cross Test";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    // Made before the other thread starts, since that thread sends to it.
    g_partner[0] = CreateWindowExW(0, u"Cross Test", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    std::promise<void> ready;
    // Zero means no answer yet; the expected answer is 11, so the loop below can wait for a
    // nonzero value.
    std::atomic<LRESULT> otherResult{0};
    std::thread other([&] {
        g_partner[1] = CreateWindowExW(0, u"Cross Test", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ready.set_value();
        // This thread's send goes to the main thread's window while the main thread sends to ours.
        otherResult = SendMessageW(g_partner[0], WM_USER, 1, 0);
        DestroyWindow(g_partner[1]);
    });
    ready.get_future().wait();
    // The other thread's window handles this by sending WM_USER + 1 back to g_partner[0], which
    // belongs to this thread. Unless this send serves incoming sends while it waits, both threads
    // block for good.
    EXPECT_EQ(SendMessageW(g_partner[1], WM_USER, 0, 0), 11);
    // The other thread's send to our window is served here, by a pump or by our wait.
    while (otherResult.load() == 0)
        user32test::Pump();
    other.join();
    EXPECT_EQ(otherResult.load(), 11);
    DestroyWindow(g_partner[0]);
    // Both windows are gone by now, the other thread having destroyed its own before the join; a
    // class with windows left cannot be unregistered.
    UnregisterClassW(u"Cross Test", nullptr);
}

TEST(Messages, ASendToAWindowWhoseThreadEndsReturnsZero)
{
    Recorder recorder(u"Orphan Test");
    HWND window = nullptr;
    std::thread owner([&] { window = recorder.Create(0, 0, 0, 0, 0, HWND_MESSAGE); });
    owner.join();
    // The thread's windows went with it.
    EXPECT_FALSE(IsWindow(window));
    // The handle is stale, so the send gives 0 at once instead of waiting for a thread that will
    // never answer.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
}

std::atomic<int> g_apcTotal{0};
std::atomic<DWORD> g_apcThread{0};

// Adds up the data, so that the total shows which of the queued calls have run.
void CountApc(ULONG_PTR data)
{
    g_apcTotal += static_cast<int>(data);
    g_apcThread = GetCurrentThreadId();
}

// The thread gets only the address of `body`, which must therefore outlive it; the caller waits
// for the thread to end before leaving its scope.
template <class F>
HANDLE StartThread(F& body)
{
    return CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return (*static_cast<F*>(p))(); }, &body, 0, nullptr);
}

TEST(AlertableWait, AnApcWakesTheWaitRunsOnTheWaiterAndEndsItWithIoCompletion)
{
    g_apcTotal = 0;
    std::atomic<bool> started{false};
    auto body = [&]() -> DWORD {
        started = true;
        // There are no handles and no messages are posted, so the queued procedure is what ends
        // this endless wait. Its result becomes the thread's exit code.
        return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE);
    };
    HANDLE thread = StartThread(body);
    ASSERT_NE(thread, nullptr);
    const DWORD id = GetThreadId(thread);
    // The flag is set just before the wait, so the procedure may be queued first; it then stays
    // pending and ends the wait as it begins.
    while (!started)
        std::this_thread::yield();
    ASSERT_NE(QueueUserAPC(CountApc, thread, 5), 0u);
    ASSERT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    DWORD result = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &result));
    EXPECT_EQ(result, WAIT_IO_COMPLETION);
    EXPECT_EQ(g_apcTotal.load(), 5);
    EXPECT_EQ(g_apcThread.load(), id);

    // A thread that has ended takes no more procedures.
    SetLastError(0);
    EXPECT_EQ(QueueUserAPC(CountApc, thread, 1), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(thread);
}

TEST(AlertableWait, MessagesEndAWaitWithZeroAndApcsRunOnlyInAlertableOnes)
{
    g_apcTotal = 0;
    ASSERT_NE(QueueUserAPC(CountApc, GetCurrentThread(), 1), 0u);
    // Not alertable: the wait times out with the procedure still pending, and the total stays 0.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    EXPECT_EQ(g_apcTotal.load(), 0);

    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
    // With no handles to wait for, the index that stands for messages is 0.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0), 0u);
    // Queued procedures come first; then the message is still there.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE), WAIT_IO_COMPLETION);
    EXPECT_EQ(g_apcTotal.load(), 1);
    // The procedure is used up, and the message, never taken, ends this wait.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_ALERTABLE), 0u);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);

    SetLastError(0);
    HANDLE none = nullptr;
    // A null handle in the array fails the call before any waiting.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &none, 0, QS_ALLINPUT, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace

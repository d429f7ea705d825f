/*
 * Carries the handshake between the rendering thread and the window thread. In one direction a
 * message is posted and a semaphore polled for its acknowledgement, with queued requests served
 * between polls, so a window procedure blocked in a request can go on and reach the message. In
 * the other a request is queued under a serial number and its sender waits for that serial to come
 * back. Entries are pushed before the matching semaphore is released, so a successful wait means
 * there is one to pop.
 */
#include "Gx/Window/Window_impl.h"

#include "kernel32/thread.h"
#include "kernel32/time.h"
#include "kernel32/wait.h"
#include "user32/message.h"
#include "user32/window.h"

namespace Ostrel::Gx {

void Window_impl::SendAndWait(UINT message, LPARAM lParam)
{
    const HWND window = Handle();
    if (window == nullptr || !PostMessageW(window, message, 0, lParam)) {
        return;
    }
    for (;;) {
        if (m_acknowledge.TryWait()) {
            return;
        }
        RequestKind kind;
        std::uint32_t serial;
        bool served = false;
        while (TakeRequest(0, kind, serial)) {
            served = true;
            if (kind == kRequestResize) {
                ResizeBuffers();
                Reply(serial);
            } else if (kind == kRequestPause) {
                Reply(serial);
                // The rendering thread stays blocked here until the resume or cancel arrives. The
                // call overwrites serial, so the second reply answers the second request, not the
                // pause.
                if (TakeRequest(kSecondRequestTimeout, kind, serial) && kind != kRequestCancel) {
                    Reply(serial);
                }
            }
        }
        // A window whose thread has gone can never acknowledge.
        if (!served && !IsWindow(window)) {
            return;
        }
        if (!served) {
            Sleep(0);
        }
    }
}

bool Window_impl::TakeRequest(DWORD milliseconds, RequestKind& kind, std::uint32_t& serial)
{
    if (WaitForSingleObject(m_requestSemaphore.GetHandle(), milliseconds) != WAIT_OBJECT_0) {
        return false;
    }
    CriticalSection::Lock guard(m_requestLock);
    kind = m_requests.front().kind;
    serial = m_requests.front().serial;
    m_requests.pop_front();
    return true;
}

void Window_impl::Reply(std::uint32_t serial)
{
    {
        CriticalSection::Lock guard(m_replyLock);
        m_replies.push_back(serial);
    }
    m_replySemaphore.Release(1);
}

bool Window_impl::Request(RequestKind kind, DWORD milliseconds)
{
    const std::uint32_t serial = m_nextSerial++;
    {
        CriticalSection::Lock guard(m_requestLock);
        m_requests.push_back({kind, serial});
    }
    m_requestSemaphore.Release(1);
    if (milliseconds == 0) {
        return true;
    }
    const HANDLE handles[2] = {m_replySemaphore.GetHandle(), m_closing};
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
        // Recomputing the rest keeps stale replies from extending the wait.
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, left);
        if (result == WAIT_OBJECT_0) {
            std::uint32_t replied;
            {
                CriticalSection::Lock guard(m_replyLock);
                replied = m_replies.front();
                m_replies.pop_front();
            }
            if (replied == serial) {
                return true;
            }
            continue;  // the reply to an older, abandoned request
        }
        if (result == WAIT_OBJECT_0 + 1) {
            return false;
        }
        {
            // Without this cancel, a rendering thread that answers the pause late would wait out
            // its whole second time-out.
            CriticalSection::Lock guard(m_requestLock);
            m_requests.push_back({kRequestCancel, serial});
        }
        m_requestSemaphore.Release(1);
        return false;
    }
}

}  // namespace Ostrel::Gx

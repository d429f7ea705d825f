#pragma once
// A window class whose procedure records every message it gets, with the thread it ran on.

#include <mutex>
#include <string>
#include <vector>

#include "kernel32/thread.h"
#include "user32/message.h"
#include "user32/window.h"

namespace user32test {

struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

class Recorder {
public:
    // Registers the class under a name of its own; unregisters it again on destruction.
    explicit Recorder(const char16_t* name, UINT style = 0, int extra = 0) : m_name(name)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Records().clear();
        AnswerMessage() = 0xFFFFFFFF;
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = style;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.cbWndExtra = extra;
        windowClass.lpszClassName = name;
        m_atom = RegisterClassExW(&windowClass);
    }
    ~Recorder() { UnregisterClassW(m_name.c_str(), nullptr); }

    ATOM Atom() const { return m_atom; }

    HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 50, int width = 400, int height = 300,
                HWND parent = nullptr, void* param = nullptr)
    {
        return CreateWindowExW(0, m_name.c_str(), u"recorded", style, x, y, width, height, parent, nullptr, nullptr,
                               param);
    }

    static std::vector<Record> Take()
    {
        std::lock_guard<std::mutex> guard(Lock());
        std::vector<Record> taken;
        taken.swap(Records());
        return taken;
    }

    // The messages recorded so far, in order, that are among the ones asked for.
    static std::vector<UINT> Messages(const std::vector<UINT>& among)
    {
        std::lock_guard<std::mutex> guard(Lock());
        std::vector<UINT> messages;
        for (const Record& record : Records())
            for (UINT wanted : among)
                if (record.message == wanted)
                    messages.push_back(record.message);
        return messages;
    }

    // What the procedure answers to one message (DefWindowProcW for the others).
    static void Answer(UINT message, LRESULT result)
    {
        std::lock_guard<std::mutex> guard(Lock());
        AnswerMessage() = message;
        AnswerResult() = result;
    }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        {
            std::lock_guard<std::mutex> guard(Lock());
            // The creation record lives only during the call: keep its parameter instead.
            const LPARAM kept = message == WM_NCCREATE || message == WM_CREATE
                                    ? reinterpret_cast<LPARAM>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
                                    : lParam;
            Records().push_back(Record{window, message, wParam, kept, GetCurrentThreadId()});
            if (message == AnswerMessage())
                return AnswerResult();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<Record>& Records()
    {
        static std::vector<Record> records;
        return records;
    }
    static UINT& AnswerMessage()
    {
        static UINT message = 0xFFFFFFFF;
        return message;
    }
    static LRESULT& AnswerResult()
    {
        static LRESULT result = 0;
        return result;
    }

    std::u16string m_name;
    ATOM m_atom = 0;
};

// Dispatches every message waiting for the calling thread.
inline void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace user32test

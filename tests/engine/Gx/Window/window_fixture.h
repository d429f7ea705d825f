#pragma once
// A game window on the recording backend, made and destroyed on the test's thread, which is
// its rendering thread.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Gx/Window/Window_impl.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/recording.h"

class GxWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        record = std::make_unique<Ostrel::ThreadContextRecordRef>();
        Ostrel::Gx::Window::CreateParams params;
        params.title = "Talvenor";
        params.width = 128;
        params.height = 128;
        params.altEnterToggles = true;
        window = Ostrel::Gx::Window::Create(params);
    }

    void TearDown() override
    {
        window.reset();
        record.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    Ostrel::Gx::Window_impl& Impl() { return static_cast<Ostrel::Gx::Window_impl&>(*window); }

    // Swaps the queue's buffers until the front holds at least `count` events in all (a hang
    // guard of ten seconds, never a timing condition).
    std::vector<Ostrel::Input::Event> Collect(std::size_t count)
    {
        std::vector<Ostrel::Input::Event> events;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (events.size() < count && std::chrono::steady_clock::now() < give_up) {
            Ostrel::Input::UpdateKeyboardMouse();
            const auto& front = Impl().InputQueue()->FrontEvents();
            events.insert(events.end(), front.begin(), front.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return events;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::unique_ptr<Ostrel::ThreadContextRecordRef> record;
    std::shared_ptr<Ostrel::Gx::Window> window;
};

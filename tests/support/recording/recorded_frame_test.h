#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"

namespace testsupport {

// A thread context drawing to the recording backend, installed for each test and removed after it.
class RecordedFrameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Submits the frame and returns the calls its deferred context recorded, without the context's
    // name: all of them, or those starting with one of `prefixes`. The log starts again after it.
    std::vector<std::string> Submit(std::initializer_list<const char*> prefixes = {});

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
};

}  // namespace testsupport

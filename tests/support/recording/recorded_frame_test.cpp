#include "support/recording/recorded_frame_test.h"

namespace testsupport {

void RecordedFrameTest::SetUp()
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    recorder->ClearLog();
}

void RecordedFrameTest::TearDown()
{
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

std::vector<std::string> RecordedFrameTest::Submit(std::initializer_list<const char*> prefixes)
{
    context->Submit();
    std::vector<std::string> calls;
    for (const std::string& line : recorder->Log()) {
        if (!line.starts_with("Deferred"))
            continue;
        std::string call = line.substr(line.find(' ') + 1);
        bool wanted = prefixes.size() == 0;
        for (const char* prefix : prefixes)
            wanted = wanted || call.starts_with(prefix);
        if (wanted)
            calls.push_back(call);
    }
    recorder->ClearLog();
    return calls;
}

}  // namespace testsupport

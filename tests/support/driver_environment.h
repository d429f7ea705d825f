#pragma once
// Keeps the OpenGL driver loaded for the whole run of a test program. The driver holds some
// allocations only through its own globals; unloaded between tests, those would look leaked to
// the leak check. A folder of tests that draws registers it once, from one of its files:
//   testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__))
// The driver is loaded only when a test of that folder runs, so that the tests of the other
// folders linked into the same program run without it.

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

class DriverEnvironment : public testing::Environment {
public:
    explicit DriverEnvironment(const char* file);
    void SetUp() override;

private:
    std::filesystem::path m_folder;
};

}  // namespace testsupport

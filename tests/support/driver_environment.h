#pragma once
// Keeps the OpenGL driver loaded for the whole run of a test program. The driver holds some
// allocations only through its own globals; unloaded between tests, those would look leaked to
// the leak check. A program that draws registers it once:
//   testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment)

#include <gtest/gtest.h>

namespace testsupport {

class DriverEnvironment : public testing::Environment {
public:
    void SetUp() override;
};

}  // namespace testsupport

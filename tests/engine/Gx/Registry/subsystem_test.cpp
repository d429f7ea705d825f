// The subsystem registry: records in registration order, each linked once.

#include <gtest/gtest.h>

#include "Gx/Registry/Subsystem.h"

namespace {

using Ostrel::Gx::Subsystem;
using Ostrel::Gx::SubsystemRegistry;

void* FirstInit(unsigned)
{
    return nullptr;
}
void* SecondInit(unsigned)
{
    return nullptr;
}
void Shutdown(void*) {}

Subsystem g_early;
Subsystem g_empty;
Subsystem g_twice;

// Registration runs from static initialisers, before main.
const bool g_registered = [] {
    Ostrel::Gx::RegisterSubsystem(g_early, FirstInit, Shutdown, nullptr, nullptr);
    Ostrel::Gx::RegisterSubsystem(g_empty, nullptr, nullptr, nullptr, nullptr);
    return true;
}();

std::vector<Subsystem> Records()
{
    Ostrel::SpinLock::Guard guard(SubsystemRegistry::Lock());
    return SubsystemRegistry::Records();
}

TEST(SubsystemRegistryTest, KeepsRegistrationOrderAndEachRecordsFirstCallbacks)
{
    ASSERT_TRUE(g_registered);
    ASSERT_EQ(2u, Records().size());
    // A record without callbacks still counts and takes an index.
    EXPECT_EQ(nullptr, Records()[1].globalInit);

    Ostrel::Gx::RegisterSubsystem(g_twice, FirstInit, nullptr, nullptr, Shutdown);
    Ostrel::Gx::RegisterSubsystem(g_twice, SecondInit, Shutdown, nullptr, nullptr);
    // The head and a record in the middle of the list are both recognised as linked.
    Ostrel::Gx::RegisterSubsystem(g_early, SecondInit, nullptr, nullptr, nullptr);

    const std::vector<Subsystem> records = Records();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(&FirstInit, records[0].globalInit);
    EXPECT_EQ(&Shutdown, records[0].globalShutdown);
    EXPECT_EQ(nullptr, records[1].globalInit);
    EXPECT_EQ(&FirstInit, records[2].globalInit);
    EXPECT_EQ(nullptr, records[2].globalShutdown);
    EXPECT_EQ(&Shutdown, records[2].threadShutdown);
}

}  // namespace

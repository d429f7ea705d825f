/*
 * Checks that initialization is counted per thread, that the first call fixes the threading model,
 * and that S_FALSE counts as a success needing its own balancing call.
 */
#include <thread>

#include <gtest/gtest.h>

#include "ole32/apartment.h"

namespace {

TEST(Apartment, CountsPerThread)
{
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);

    HRESULT onOtherThread = E_FAIL;
    std::thread other([&] {
        onOtherThread = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(onOtherThread, S_OK);

    // Two successes, two balancing calls; the failed call took nothing.
    CoUninitialize();
    // One of the two counts is left, so this call raises it to two again. The next two calls bring
    // it to zero, where the other model is accepted.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
    // An unbalanced call is harmless.
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(Apartment, ReservedMustBeNull)
{
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
}

}  // namespace

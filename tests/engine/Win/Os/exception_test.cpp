/*
 * Checks that each way of raising an engine exception first reports to the installed hook and then
 * throws, and that the exception and Win32 error texts are right. The Raising fixture installs a
 * hook that records messages in g_hooked, and its teardown removes the hook again because it is
 * global.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Win/Os/Exception.h"
#include "kernel32/error.h"

namespace {

class DerivedException : public Ostrel::Exception {
public:
    DerivedException() : Ostrel::Exception("derived text") {}
};

// Global because the hook is a plain function and has no other place to store what it saw.
std::vector<std::string> g_hooked;

void RecordingHook(const std::exception& exception)
{
    g_hooked.emplace_back(exception.what());
}

// ThrowFormatV takes a va_list, so a variadic function is needed to build one from ordinary
// arguments.
[[noreturn]] void ThrowFormatV(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Ostrel::ThrowFormatV(format, arguments);
}

class Raising : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_hooked.clear();
        Ostrel::SetExceptionHook(RecordingHook);
    }
    void TearDown() override { Ostrel::SetExceptionHook(nullptr); }
};

TEST_F(Raising, EveryRaiseCallsTheHookThenThrowsAPlainEngineException)
{
    struct Case {
        void (*raise)();
        const char* expected;
    };
    // In the format case %o writes 1 as the word true, and %b writes 5 in binary as 101.
    const Case cases[] = {
        {[] { Ostrel::Throw("plain"); }, "plain"},
        {[] { Ostrel::ThrowString(std::string("from string")); }, "from string"},
        {[] { Ostrel::ThrowFormat("CreateThread() failed - %s", "Access is denied.\r\n"); },
         "CreateThread() failed - Access is denied.\r\n"},
        {[] { ThrowFormatV("%d %o %b", 7, 1, 5); }, "7 true 101"},
        // A derived exception is sliced to its message.
        {[] { Ostrel::ThrowException(DerivedException()); }, "derived text"},
    };
    for (const Case& c : cases) {
        g_hooked.clear();
        try {
            c.raise();
            ADD_FAILURE() << "no throw for " << c.expected;
        } catch (const Ostrel::Exception& exception) {
            // typeid on a reference gives the dynamic type, so a DerivedException that was not
            // sliced would be noticed.
            EXPECT_EQ(typeid(exception), typeid(Ostrel::Exception));
            EXPECT_STREQ(exception.what(), c.expected);
        }
        // Comparing the whole list also proves that the hook ran just once.
        EXPECT_EQ(g_hooked, std::vector<std::string>{c.expected});
    }
}

TEST(EngineException, CopiesItsMessage)
{
    const Ostrel::Exception empty;
    EXPECT_STREQ(empty.what(), "");
    // The temporary is gone after this line, so the copy must hold its own text.
    Ostrel::Exception copy(Ostrel::Exception("message"));
    EXPECT_STREQ(copy.what(), "message");
    copy = empty;
    EXPECT_STREQ(copy.what(), "");
}

TEST(Win32ErrorText, GivesTheSystemTextWithItsLineEndOrAFixedText)
{
    EXPECT_EQ(Ostrel::Win32ErrorText(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.\r\n");
    // The system has no text for this code, so the fixed sentence is returned, without a line end.
    EXPECT_EQ(Ostrel::Win32ErrorText(0xDEADBEEF), "Could not retrieve win32 error message");

    // LastErrorText reads the last error code, so nothing that could change it may come in
    // between.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(Ostrel::LastErrorText(), "Access is denied.\r\n");
}

}  // namespace

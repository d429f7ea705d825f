/*
 * Checks what RunMain does with exceptions that escape the main function, and what the error box
 * then shows. In the first fixture a capture hook collects caption, text and type of the boxes,
 * and the tests read them back. Fatal errors end the process, so those tests run in child
 * processes and judge the exit code and the text on stderr.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win/Os/Exception.h"
#include "Win/Os/FatalError.h"
#include "Win/Os/Runner.h"
#include "user32/messagebox.h"

namespace {

struct Shown {
    std::string caption;
    std::string text;
    UINT type;
};

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed; a later box would otherwise write into a dead vector.
        platform::SetMessageBoxCapture([this](const std::string& caption, const std::string& text, UINT type) {
            shown.push_back({caption, text, type});
        });
    }
    void TearDown() override { platform::SetMessageBoxCapture(nullptr); }

    std::vector<Shown> shown;
};

// Stands for the engine's Direct3D exception: a derived engine exception with a long,
// multi-line message.
class DxLikeException : public Ostrel::Exception {
public:
    explicit DxLikeException(const std::string& message) : Ostrel::Exception(message) {}
};

// Longer than 300 characters and spread over several lines, so that a cut at a fixed size or at a
// line end would show.
const std::string kLongMessage = "D3d : ID3D11Device::CreateBuffer() failed\nE_OUTOFMEMORY:\n" + std::string(300, 'x');

TEST_F(Runner, ShowsWhatEscapesTheMainFunctionInTheHandlersOrderAndFailsAfterABox)
{
    struct Case {
        void (*main)();
        const char* expected;  // null: nothing is shown, and the exit code is 0; else it is 1
    };
    // Static, because the lambdas become plain function pointers and therefore cannot capture a
    // local; the expected pointer also refers to this text.
    static const std::string dxMessage = kLongMessage;
    const Case cases[] = {
        {[] {}, nullptr},
        {[] { throw Ostrel::xCancelThread{0}; }, nullptr},
        {[] { Ostrel::Throw("engine failure"); }, "engine failure"},
        {[] { throw DxLikeException(dxMessage); }, dxMessage.c_str()},
        {[] { throw std::runtime_error("standard failure"); }, "standard failure"},
        {[] { throw 42; }, "An unknown exception was thrown"},
    };
    for (const Case& c : cases) {
        // The cases share one vector, so the boxes of the case before must go first.
        shown.clear();
        EXPECT_EQ(Ostrel::RunMain(c.main), c.expected == nullptr ? 0 : 1) << (c.expected ? c.expected : "");
        if (c.expected == nullptr) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.expected;
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].text, c.expected);
        EXPECT_EQ(shown[0].type, MB_ICONERROR | MB_SETFOREGROUND);
    }
}

TEST_F(Runner, ErrorBoxShowsTheWholeTextAndReplacesWhatCannotBeDecoded)
{
    // The valid pair C3 A9 passes unchanged, while the lone FF comes back as EF BF BD, the UTF-8
    // form of U+FFFD.
    Ostrel::ShowErrorBox(std::string("caf\xC3\xA9 \xFF end"));
    Ostrel::ShowErrorBox(kLongMessage.c_str());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "caf\xC3\xA9 \xEF\xBF\xBD end");
    EXPECT_EQ(shown[1].text, kLongMessage);
}

// A fatal error ends the process, so it runs in a child; with no display the box is written
// to stderr as "Error: <text>".
class FatalErrorDeathTest : public ::testing::Test {
protected:
    // In this style the child starts the test program afresh instead of carrying on from a bare
    // fork, so it does not depend on threads of the parent.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void HeadlessBoxes()
{
    // Called inside the child before its first box, so the parent's environment stays as it was.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST_F(FatalErrorDeathTest, ShowsTheBoxThenExitsWithCodeOne)
{
    // The exit with 0 is reached only if the fatal error returns, and then the expected code 1 is
    // missed.
    EXPECT_EXIT(
        {
            HeadlessBoxes();
            Ostrel::RunMain([] { Ostrel::FatalError("Unsupported mesh buffer encoding"); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Error: Unsupported mesh buffer encoding");

    // The expected text is a regular expression: the dots stand for the parentheses, which would
    // otherwise form a group.
    EXPECT_EXIT(
        {
            HeadlessBoxes();
            Ostrel::FatalErrorFormat("Portrait id \"%s\" is unrecognized (this is case sensitive)", "owl");
        },
        ::testing::ExitedWithCode(1), "Error: Portrait id \"owl\" is unrecognized .this is case sensitive.");
}

TEST_F(FatalErrorDeathTest, UndecodableTextStillShowsAndExitsWithCodeOne)
{
    // Only C3 is replaced. The '(' after it is no continuation byte and stays in the text.
    EXPECT_EXIT(
        {
            HeadlessBoxes();
            Ostrel::FatalError("bad \xC3( text");
        },
        ::testing::ExitedWithCode(1), "Error: bad \xEF\xBF\xBD\\( text");
}

}  // namespace

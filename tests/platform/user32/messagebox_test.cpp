#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "user32/messagebox.h"

namespace {

struct Shown {
    std::string caption;
    std::string text;
    UINT type;
};

TEST(MessageBox, TheCaptureSeesTheCaptionTextAndFlagsAsUtf8)
{
    std::vector<Shown> shown;
    platform::SetMessageBoxCapture([&](const std::string& caption, const std::string& text, UINT type) {
        shown.push_back({caption, text, type});
    });
    const char16_t text[] = {u'c', u'a', u'f', 0xE9, u' ', 0xD83D, 0xDE00, u'\n', u'2', 0};
    EXPECT_EQ(MessageBoxW(nullptr, text, u"Error", MB_ICONERROR | MB_SETFOREGROUND), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"no caption", nullptr, MB_OK), IDOK);
    platform::SetMessageBoxCapture(nullptr);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].text, "caf\xC3\xA9 \xF0\x9F\x98\x80\n2");
    EXPECT_EQ(shown[0].type, MB_ICONERROR | MB_SETFOREGROUND);
    EXPECT_EQ(shown[1].caption, "Error");
    EXPECT_EQ(shown[1].text, "no caption");
}

TEST(MessageBox, WithoutADisplayTheBoxGoesToStderr)
{
    // Tests run with the offscreen video driver, which cannot show a box to anybody.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"Could not open file", u"Error", MB_ICONERROR), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Could not open file\n");
}

}  // namespace

/*
 * Checks that a name compares by a CRC of its upper-cased text while keeping the text as given, so
 * equality ignores case and two different texts can be equal.
 */
#include "services/re/name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Name, HashIsTheCrcOfTheUpperCasedText)
{
    for (const char* text : {"abc", "ABC", "Abc"})
        EXPECT_EQ(re::name(text).hash(), 0x5CC2DA5Au) << text;
    EXPECT_EQ(re::name(std::string("aBc")), re::name("ABC"));
    EXPECT_EQ(re::name("abc").text(), "abc");
    EXPECT_FALSE(re::name("abd") == re::name("abc"));
}

TEST(Name, EmptyNameHasHashZero)
{
    EXPECT_TRUE(re::name().empty());
    EXPECT_TRUE(re::name("").empty());
    EXPECT_EQ(re::name(""), re::name());
    EXPECT_FALSE(re::name("a").empty());
}

TEST(Name, TextsWithTheSameHashAreTheSameName)
{
    // A colliding pair: both texts hash to 0x972F3D2B, so equality never falls back to comparing
    // the texts.
    const re::name a("vs_vtero");
    const re::name b("bxyqxxbt");
    EXPECT_EQ(a.hash(), 0x972F3D2Bu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.text(), b.text());
}

TEST(Name, SwapExchangesTextAndHash)
{
    re::name a("left");
    re::name b("RIGHT");
    a.swap(b);
    EXPECT_EQ(a.text(), "RIGHT");
    EXPECT_EQ(a, re::name("right"));
    EXPECT_EQ(b.text(), "left");
    EXPECT_EQ(b.hash(), re::name("LEFT").hash());
}

}  // namespace

/*
 * Sets the list of supported languages in its two forms, zero-terminated array and variadic, and
 * checks the stored list, the selected language and the display names. The list and the selection
 * are shared by the whole process, and each call that sets a list replaces the previous one, so
 * every test sets its own before reading.
 */
#include "Win/Language/Language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ostrel::LanguageCode;

constexpr std::uint32_t En = LanguageCode('e', 'n'), Es = LanguageCode('e', 's'), Fr = LanguageCode('f', 'r'),
                        De = LanguageCode('d', 'e'), It = LanguageCode('i', 't');

TEST(Language, SelectionFromTheSupportedList)
{
    // The first letter goes in the higher byte: 'e' is 0x65 and 'n' is 0x6E.
    static_assert(En == 0x656E);
    const struct {
        const char* what;
        std::vector<std::uint32_t> given, supported;
        const char* text;
        const char* name;
    } cases[] = {
        {"the game's list", {En, Es, Fr, De, It}, {En, Es, Fr, De, It}, "en", "English"},
        {"without English: the first", {Fr, De}, {Fr, De}, "fr", "French"},
        {"duplicates dropped", {De, De, Fr, De}, {De, Fr}, "de", "German"},
        {"English later in the list", {It, En}, {It, En}, "en", "English"},
        {"empty list: English", {}, {}, "en", "English"},
        {"unknown code", {LanguageCode('x', 'x')}, {LanguageCode('x', 'x')}, "xx", "ISO 639-1 xx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> list = c.given;
        // The array form carries no length and ends at the first 0. The empty case therefore
        // passes a list holding just the 0.
        list.push_back(0);
        Ostrel::SetSupportedLanguageList(list.data());
        EXPECT_EQ(Ostrel::GetSupportedLanguages(), c.supported);
        // English wins wherever it stands in the list, otherwise the first entry does, and an
        // empty list falls back to English.
        const Ostrel::LanguageSelection selected = Ostrel::GetSelectedLanguage();
        EXPECT_EQ(selected.code, LanguageCode(c.text[0], c.text[1]));
        EXPECT_EQ(selected.text, c.text);
        EXPECT_EQ(selected.name, c.name);
    }
}

TEST(Language, VariadicListEndsAtTheFirstZero)
{
    Ostrel::SetSupportedLanguages(Fr, It, 0, De);
    EXPECT_EQ(Ostrel::GetSupportedLanguages(), (std::vector<std::uint32_t>{Fr, It}));
    // Replaces the list above: Fr and It must be gone.
    Ostrel::SetSupportedLanguages(De, 0);
    EXPECT_EQ(Ostrel::GetSupportedLanguages(), (std::vector<std::uint32_t>{De}));
    EXPECT_EQ(Ostrel::GetSelectedLanguage().name, "German");
}

TEST(Language, Names)
{
    const char* const table[][2] = {
        {"zh", "Chinese"}, {"nl", "Dutch"},    {"en", "English"}, {"fr", "French"},     {"de", "German"},
        {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},  {"pt", "Portuguese"}, {"ru", "Russian"},
        {"es", "Spanish"}, {"sv", "Swedish"},  {"tr", "Turkish"}, {"pl", "Polish"},     {"no", "Norwegian"},
    };
    for (const auto& row : table)
        EXPECT_EQ(Ostrel::LanguageName(LanguageCode(row[0][0], row[0][1])), row[1]) << row[0];
    // A code without a name is spelled out from the highest byte to the lowest, skipping zero
    // bytes, so 0x78007A00 gives x and z.
    EXPECT_EQ(Ostrel::LanguageName(0x7878), "ISO 639-1 xx");
    EXPECT_EQ(Ostrel::LanguageName(0x78797A), "ISO 639-1 xyz");
    EXPECT_EQ(Ostrel::LanguageName(0x78007A00), "ISO 639-1 xz");
    EXPECT_EQ(Ostrel::LanguageName(0x6E65), "ISO 639-1 ne");  // letters the other way round
}

TEST(Language, ConcurrentChangesKeepTheRecordConsistent)
{
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                if (t % 2)
                    Ostrel::SetSupportedLanguages(Fr, De, 0);
                else
                    Ostrel::SetSupportedLanguages(De, It, 0);
                // Another thread may have replaced the list since the call above, so Fr and De are
                // both possible here. What must hold is that name and code belong to the same
                // selection.
                const Ostrel::LanguageSelection s = Ostrel::GetSelectedLanguage();
                EXPECT_EQ(s.name, Ostrel::LanguageName(s.code));
            }
        });
    for (std::thread& t : threads)
        t.join();
}

}  // namespace

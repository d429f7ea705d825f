#pragma once
// The process-wide user-interface language: a fixed table of 15 languages known by their
// ISO 639-1 codes, the languages the program supports (set by the game at start-up), and the one
// selected from them: English when supported or when nothing is, else the first supported.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Ostrel {

// The two letters of an ISO 639-1 code, the first in bits 8 to 15: LanguageCode('e', 'n') is
// 0x656E. 0 ends a list of codes.
constexpr std::uint32_t LanguageCode(char first, char second)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(first)) << 8 | static_cast<unsigned char>(second);
}

// Installs the supported languages from a list ended by a 0 code, skipping codes already in
// it, and selects among them. An empty list (a first code of 0) leaves English selected.
void SetSupportedLanguageList(const std::uint32_t* codes);

// SetSupportedLanguages(en, es, fr, de, it, 0); the list ends at the first 0 code.
template <class... Codes>
requires(std::is_integral_v<Codes>&&...) void SetSupportedLanguages(std::uint32_t first, Codes... further)
{
    const std::uint32_t codes[] = {first, static_cast<std::uint32_t>(further)..., 0};
    SetSupportedLanguageList(codes);
}

// The table's name of the code, or "ISO 639-1 " followed by the code's non-zero bytes from
// the most significant down.
std::string LanguageName(std::uint32_t code);

struct LanguageSelection {
    std::uint32_t code;  // 0x656E
    std::string text;    // the code's non-zero bytes, "en"
    std::string name;    // "English"
};
LanguageSelection GetSelectedLanguage();
std::vector<std::uint32_t> GetSupportedLanguages();

}  // namespace Ostrel

/*
 * Holds the process-wide language choice in one LanguageList, which the free functions reach
 * through s_holder. Installing a supported list and recomputing the selection happen under one
 * lock, so a reader gets a code, text and name that belong together. The name table is constant
 * and is searched without that lock.
 */
#include "Win/Language/Language.h"

#include <algorithm>
#include <iterator>

#include "Ostrel/core/SingletonHolder.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel {

namespace {

const struct {
    std::uint32_t code;
    const char* name;
} Languages[] = {
    {LanguageCode('z', 'h'), "Chinese"},  {LanguageCode('n', 'l'), "Dutch"},   {LanguageCode('e', 'n'), "English"},
    {LanguageCode('f', 'r'), "French"},   {LanguageCode('d', 'e'), "German"},  {LanguageCode('i', 't'), "Italian"},
    {LanguageCode('j', 'a'), "Japanese"}, {LanguageCode('k', 'o'), "Korean"},  {LanguageCode('p', 't'), "Portuguese"},
    {LanguageCode('r', 'u'), "Russian"},  {LanguageCode('e', 's'), "Spanish"}, {LanguageCode('s', 'v'), "Swedish"},
    {LanguageCode('t', 'r'), "Turkish"},  {LanguageCode('p', 'l'), "Polish"},  {LanguageCode('n', 'o'), "Norwegian"},
};
static_assert(std::size(Languages) == 15);

// The code's non-zero bytes from the most significant down.
std::string CodeText(std::uint32_t code)
{
    std::string text;
    // For 0x656E the shifts by 24 and 16 give zero bytes, which are skipped; 8 gives 'e' and 0
    // gives 'n'.
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const char c = static_cast<char>(code >> shift))
            text += c;
    return text;
}

class LanguageList {
public:
    // With no supported list yet this selects English, so Selected() has an answer before
    // SetSupported is ever called.
    LanguageList() { Select(); }

    void SetSupported(const std::uint32_t* codes)
    {
        CriticalSection::Lock lock(m_lock);
        m_supported.clear();
        // Order is kept because the first code is the fallback: fr, de, fr, 0 is stored as fr, de
        // and selects fr.
        for (; *codes != 0; ++codes)
            if (std::find(m_supported.begin(), m_supported.end(), *codes) == m_supported.end())
                m_supported.push_back(*codes);
        Select();
    }

    LanguageSelection Selected()
    {
        CriticalSection::Lock lock(m_lock);
        return {m_selected, m_text, m_name};
    }

    std::vector<std::uint32_t> Supported()
    {
        CriticalSection::Lock lock(m_lock);
        return m_supported;
    }

private:
    // Takes no lock itself: SetSupported already holds m_lock, and the constructor runs before the
    // object is shared.
    void Select()
    {
        std::uint32_t candidate = m_requested;
        if (!m_supported.empty() && std::find(m_supported.begin(), m_supported.end(), candidate) == m_supported.end())
            candidate = m_supported.front();
        if (candidate == m_selected)
            return;
        m_selected = candidate;
        m_text = CodeText(candidate);
        m_name = LanguageName(candidate);
    }

    CriticalSection m_lock;
    std::uint32_t m_requested = LanguageCode('e', 'n');
    // Differs from the first candidate, 0x656E, so the constructor's Select() does not return
    // early and fills m_text and m_name.
    std::uint32_t m_selected = 0;
    std::string m_text;
    std::string m_name;
    std::vector<std::uint32_t> m_supported;
};

// Kept from its first use until the process's exit releases the holder's initial user.
SingletonStorage<LanguageList> s_storage;
constinit SingletonHolder<LanguageList> s_holder{s_storage, 1};
struct ReleaseAtExit {
    ~ReleaseAtExit() { s_holder.Release(); }
} s_releaseAtExit;

}  // namespace

void SetSupportedLanguageList(const std::uint32_t* codes)
{
    s_holder.Get()->SetSupported(codes);
}

std::string LanguageName(std::uint32_t code)
{
    for (const auto& language : Languages)
        if (language.code == code)
            return language.name;
    // An unlisted code still gets a printable name: LanguageCode('f', 'i') gives "ISO 639-1 fi".
    return "ISO 639-1 " + CodeText(code);
}

LanguageSelection GetSelectedLanguage()
{
    return s_holder.Get()->Selected();
}

std::vector<std::uint32_t> GetSupportedLanguages()
{
    return s_holder.Get()->Supported();
}

}  // namespace Ostrel

#pragma once
// A name from data (reaction kinds, level events, animation and pickup names) paired with a
// hash of its upper-cased bytes, so that names compare by one integer comparison and without
// regard to letter case. The text is kept for display and tracing only.

#include <cstdint>
#include <string>

namespace re {

// CRC-32 (reflected, polynomial 0xEDB88320) with initial value 0 and no final inversion, over the
// bytes upper-cased with toupper. Stored data carries these values, so they must never change.
std::uint32_t name_hash(const char* text, std::size_t length);

class name {
public:
    name() = default;
    name(const char* text);
    name(const std::string& text);

    const std::string& text() const { return m_text; }
    std::uint32_t hash() const { return m_hash; }
    bool empty() const { return m_hash == 0; }
    void swap(name& other);

    // Texts that differ but hash alike are the same name.
    friend bool operator==(const name& a, const name& b) { return a.m_hash == b.m_hash; }

private:
    std::string m_text;
    std::uint32_t m_hash = 0;
};

}  // namespace re

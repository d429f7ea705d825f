/*
 * Hashes names through a table of 256 entries, one upper-cased byte at a time, and keeps each
 * name's text and hash in step.
 */
#include "services/re/name.h"

#include <array>
#include <cctype>

namespace re {

namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

// Built at compile time: names are constructed during static initialisation of other files,
// which may come before this file's.
constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

}  // namespace

std::uint32_t name_hash(const char* text, std::size_t length)
{
    // Starting from 0 makes an empty text hash to 0, which is what name::empty() tests.
    std::uint32_t hash = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and char may be signed.
        const auto byte = static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(text[i])));
        hash = (hash >> 8) ^ crc_table[(hash ^ byte) & 0xFF];
    }
    return hash;
}

// The hash is taken from m_text, so m_text must stay declared before m_hash.
name::name(const char* text) : m_text(text), m_hash(name_hash(m_text.data(), m_text.size())) {}

name::name(const std::string& text) : m_text(text), m_hash(name_hash(m_text.data(), m_text.size())) {}

void name::swap(name& other)
{
    m_text.swap(other.m_text);
    std::swap(m_hash, other.m_hash);
}

}  // namespace re

#pragma once
// The engine's own printf-like formatter; every engine message is made with it.
//
// It differs from the C library's printf:
// - 'b' prints binary; 'o' / 'O' print a boolean as "true"/"false" or "TRUE"/"FALSE";
// - 'e', 'E', 'g', 'G' (and every other unknown conversion) print nothing and take no argument;
// - 'f' / 'F' narrow the value to single precision and drop trailing zeros of the fraction,
//   keeping one digit ("1.5", "2.0"); width and padding do not apply to floats;
// - sizes: 'h' 16 bits, 'l' and 'N' 32 bits (an int, never a long), 'L' 64 bits (a long long:
//   pass 64-bit values and sizes as long long or unsigned long long with "%Ld", "%Lu", "%Lx");
// - 'p' / 'P' print a pointer in hexadecimal with at least 8 digits, zero-padded;
// - 's', 'c' and the booleans are never padded; precision applies to 's' and floats only.
// The formatter never throws on its own.

#include <cstdarg>
#include <string>

namespace Ostrel {

std::string FormatString(const char* format, ...);
std::string FormatStringV(const char* format, va_list arguments);
// Appends to the string; "%n" counts the bytes this call appended.
void FormatAppend(std::string& out, const char* format, va_list arguments);

}  // namespace Ostrel

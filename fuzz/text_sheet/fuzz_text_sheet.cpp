// The .text reader: a sheet it accepts can have every string read to its NUL and every lookup
// made without leaving the input.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Ui/TextSheet/TextSheetFile.h"
#include "Win/Os/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const Ostrel::TextSheetFile sheet(data, size, "fuzz.text");
        volatile std::size_t total = 0;
        for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
            sheet.FindRow(sheet.KeyHash(row));
            for (std::uint32_t column = 0; column < sheet.ColumnCount(); ++column)
                total = total + std::strlen(sheet.String(row, column));
        }
        for (std::uint32_t column = 0; column < sheet.ColumnCount(); ++column)
            sheet.FindColumn(sheet.LanguageHash(column));
        sheet.FindRow(0x12345678);
    } catch (const Ostrel::Exception&) {
    }
    return 0;
}

// The executable data-table reader on any bytes. The first byte chooses where the rest goes:
// even, into the "f62db8d6" resource itself (its header, library name and embedded table); odd,
// into a data library file that a fixed resource names. The tables are either refused with an
// exception or accepted whole, without a read outside the bytes that hold them.
//
// The engine reads its tables once per process and keeps them, so each input is read by a
// tables object of its own rather than through the process-wide one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Win/DataFile/NonVolatileFiles.h"
#include "Win/Os/Exception.h"
#include "kernel32/resource.h"
#include "volume/DataTableWriter.h"

namespace {

const std::string& LibraryPath()
{
    static const std::string path = "/tmp/fuzz_datatable_" + std::to_string(::getpid()) + ".data";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const tools::Bytes libraryResource = tools::NonVolatileResource(LibraryPath(), false);
    const bool library = (data[0] & 1) != 0;
    const tools::Bytes rest(data + 1, data + size);
    if (library) {
        FILE* file = std::fopen(LibraryPath().c_str(), "wb");
        std::fwrite(rest.data(), 1, rest.size(), file);
        std::fclose(file);
    }
    const tools::Bytes& resource = library ? libraryResource : rest;
    const platform::Resource table[] = {
        {u"f62db8d6", u"f62db8d6", resource.data(), static_cast<DWORD>(resource.size())},
    };
    platform::SetResources(table);
    try {
        const Ostrel::NonVolatileFiles tables;
    } catch (const Ostrel::Exception&) {
    }
    platform::SetResources({});
    return 0;
}

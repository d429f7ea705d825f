/*
 * Checks the exact bytes ByteWriter lays down, the padding of Align, and the exceptions for
 * patches and values that do not fit.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "bytes/ByteWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteWriter, WritesLittleEndianAndPatchesReservedFields)
{
    tools::ByteWriter out;
    out.U8(0x01);
    out.U16(0x0302);
    const std::size_t offset = out.Reserve32();
    out.U64(0x0B0A090807060504ull);
    out.Align(16);
    // The bytes so far are 1 + 2 + 4 + 8 = 15, and Align adds one zero, so the field reserved at
    // offset 3 receives 16.
    out.PatchHere32(offset);
    out.Text("ab");
    out.Patch16(1, 0xBEEF);

    EXPECT_EQ(out.Data(), (Bytes{0x01, 0xEF, 0xBE, 16, 0, 0, 0, 4, 5, 6, 7, 8, 9, 10, 11, 0, 'a', 'b', 0}));
}

TEST(ByteWriter, AlignmentPadsOnlyWhenNeeded)
{
    tools::ByteWriter out;
    out.Align(8);
    EXPECT_EQ(out.Size(), 0u);
    out.U8(1);
    out.Align(4);
    EXPECT_EQ(out.Size(), 4u);
    out.Align(4);
    EXPECT_EQ(out.Size(), 4u);
    EXPECT_THROW(out.Align(3), std::invalid_argument);
}

TEST(ByteWriter, RejectsPatchesOutsideTheBytesAndOversizedValues)
{
    tools::ByteWriter out;
    out.U16(0);
    EXPECT_THROW(out.Patch32(0, 1), std::out_of_range);
    EXPECT_THROW(out.Patch8(2, 1), std::out_of_range);
    // This offset plus the eight bytes wraps round to 4, and the patch must still be refused.
    EXPECT_THROW(out.Patch64(static_cast<std::size_t>(-4), 1), std::out_of_range);
    EXPECT_EQ(tools::Checked32(0xFFFFFFFFu, "size"), 0xFFFFFFFFu);
    EXPECT_THROW(tools::Checked32(0x100000000ull, "size"), std::length_error);
}

}  // namespace

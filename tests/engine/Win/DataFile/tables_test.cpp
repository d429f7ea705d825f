/*
 * Checks the tables that let files and volumes be served from a library file, from resources of
 * the executable or from a payload appended to it. A test builds the tables with DataTableWriter
 * and writes or installs them. The first manager then reads them, and later opens and
 * NonVolatileFiles::Find answer from what was read. Once read with success they stay for the life
 * of the process, so Install and the library file have to come before the first open.
 */
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unistd.h>

#include "Win/Hash/Hash.h"
#include "fixture.h"
#include "kernel32/resource.h"
#include "volume/DataTableWriter.h"

namespace datafile_test {
namespace {

using Ostrel::DataFile;
using Ostrel::NonVolatileFileEntry;
using Ostrel::NonVolatileFiles;

// readlink does not end the path with a zero, so the string is built from the returned length. On
// failure, which is -1, the result is empty.
std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Installs the executable's resources for one test: the "f62db8d6" table resource and the
// entries of its embedded table. The tables are read once in a process and kept until it exits,
// so each test reads its own only in a process of its own, as CTest runs them.
class TablesTest : public DataFileTest {
protected:
    // The base comes first because it makes m_root. With that as the current directory, a bare
    // library name such as "Game.data" is found there.
    void SetUp() override
    {
        DataFileTest::SetUp();
        m_previousDirectory = fs::current_path();
        fs::current_path(m_root);
    }

    // Undoes the setup in reverse. The resources point into members of this object and are
    // replaced while those still exist; the current directory moves away before the base deletes
    // m_root.
    void TearDown() override
    {
        platform::SetResources(m_previousResources);
        fs::current_path(m_previousDirectory);
        DataFileTest::TearDown();
    }

    // Makes the resource list anew from the given table and the embedded data. It may run several
    // times in one test; bytes from earlier calls are kept, so pointers into them stay good.
    void Install(Bytes tableResource, const std::vector<std::pair<std::string, Bytes>>& embedded = {})
    {
        m_resources.clear();
        m_bytes.push_back(std::move(tableResource));
        m_resources.push_back(
            {u"f62db8d6", u"f62db8d6", m_bytes.back().data(), static_cast<DWORD>(m_bytes.back().size())});
        for (const auto& [name, data] : embedded) {
            // An embedded file's resource is named after the hash of its file name, not the name
            // itself. The hex digits are widened one by one to the 16-bit characters that resource
            // names use.
            const std::string hex = tools::EmbeddedResourceName(Ostrel::HashFileName(name.c_str()));
            m_names.emplace_back(hex.begin(), hex.end());
            m_bytes.push_back(data);
            m_resources.push_back({u"55489b94", m_names.back().c_str(), m_bytes.back().data(),
                                   static_cast<DWORD>(m_bytes.back().size())});
        }
        const auto previous = platform::SetResources(m_resources);
        // The first call alone hands back what was there before the test. Later calls return this
        // test's own list, which TearDown must not put back.
        if (!m_installed)
            m_previousResources = previous;
        m_installed = true;
    }

    // Deques, because m_resources points at their elements and adding to the end of a deque does
    // not move the ones already there. In a vector, growth would move short names and leave their
    // pointers dangling.
    std::deque<Bytes> m_bytes;
    std::deque<std::u16string> m_names;
    std::vector<platform::Resource> m_resources;
    std::span<const platform::Resource> m_previousResources;
    bool m_installed = false;
    fs::path m_previousDirectory;
};

TEST_F(TablesTest, WithoutTheResourceThereAreNoTables)
{
    WriteLoose("a.txt", "loose");
    // Get() is what reads the tables, and a missing resource is no error for it: the lookup finds
    // nothing and the open falls through to the loose file.
    const auto tables = NonVolatileFiles::Get();
    EXPECT_FALSE(NonVolatileFiles::Find("a.txt"));
    EXPECT_EQ(ToString(DataFile::Open("a.txt")), "loose");
}

TEST_F(TablesTest, FindNeverReadsTheTables)
{
    // The named library does not exist, so reading the tables would throw. Find returning an empty
    // entry shows that it looked only at what had been read.
    Install(tools::NonVolatileResource("missing.data", false));
    EXPECT_FALSE(NonVolatileFiles::Find("a.txt"));
}

TEST_F(TablesTest, LibraryFilesAndVolumesAreServedFromTheLibrary)
{
    tools::DataTableWriter library;
    library.AddFile("plain.txt", ToBytes("from the library"));
    library.AddFile("shared.txt", ToBytes("library wins"));
    tools::VolumeWriter volume;
    volume.Add("inside.txt", ToBytes("inside the library volume"));
    // Noise does not compress, so 2,500,000 bytes keep the volume larger than two 1 MB chunks and
    // the file runs across chunk borders.
    volume.Add("big.bin", Noise(2500000, 3));
    library.AddVolume("lib.vol", volume.Image());
    WriteFile(m_root / "Game.data", library.Table());

    tools::DataTableWriter embedded;
    // Listed in the library as well, so that the two tables compete for the name; the library is
    // expected to win.
    embedded.AddFile("shared.txt", ToBytes("embedded"));
    embedded.AddFile("only_embedded.txt", ToBytes("embedded only"));
    tools::VolumeWriter small;
    small.Add("tiny.txt", ToBytes("from the embedded volume"));
    const Bytes smallImage = small.Image();
    embedded.AddVolume("embedded.vol", smallImage);
    // The volume's resource holds the raw deflated image. "only_embedded.txt" is listed in the
    // table but gets no resource.
    Install(tools::NonVolatileResource("Game.data", false, embedded.Table(false)),
            {{"shared.txt", ToBytes("embedded")}, {"embedded.vol", tools::DeflateRaw(smallImage)}});

    // Competes with the library's "plain.txt" to show that the tables come before loose files.
    WriteLoose("plain.txt", "loose");
    {
        EXPECT_EQ(ToString(DataFile::Open("plain.txt")), "from the library");
        EXPECT_EQ(ToString(DataFile::Open("SHARED.TXT")), "library wins");
        // The name is found in the embedded table, so the error is the entry's own and not the one
        // for a missing file.
        EXPECT_EQ(ErrorOf([] { DataFile::Open("only_embedded.txt"); }),
                  "NonVolatileFileEntry::open() - illegal file entry");

        auto fromLibrary = DataFile::LoadVolume("lib.vol");
        auto fromResource = DataFile::LoadVolume("embedded.vol");
        // A volume's content can be opened once it is mounted, and both are waited for because the
        // files below come from both.
        ASSERT_TRUE(WaitMounted(*fromLibrary));
        ASSERT_TRUE(WaitMounted(*fromResource));
        EXPECT_EQ(ToString(DataFile::Open("inside.txt")), "inside the library volume");
        EXPECT_EQ(DataFile::Open("big.bin").Size(), 2500000u);
        EXPECT_EQ(ToString(DataFile::Open("tiny.txt")), "from the embedded volume");

        const NonVolatileFileEntry entry = NonVolatileFiles::Find("lib.vol");
        ASSERT_TRUE(entry);
        // The entry lies in the library file, so there is no resource in memory to point to. Its
        // unpacked size is that of the volume image before packing.
        EXPECT_EQ(entry.ResourceData(), nullptr);
        EXPECT_EQ(entry.UnpackedSize(), volume.Image().size());
    }
    ASSERT_TRUE(WaitIdle());
}

TEST_F(TablesTest, TablesAreReadOnceAndOutliveTheManager)
{
    tools::DataTableWriter library;
    library.AddFile("plain.txt", ToBytes("from the library"));
    WriteFile(m_root / "Game.data", library.Table());
    Install(tools::NonVolatileResource("Game.data", false));
    // The handle is a temporary, so the manager it brought up is gone at the end of the statement,
    // which the next check makes sure of.
    EXPECT_EQ(ToString(DataFile::Open("plain.txt")), "from the library");
    ASSERT_FALSE(DataFile::Manager::TryGet());

    // A library that could no longer be read is not read again by the next manager.
    WriteFile(m_root / "Game.data", ToBytes("garbage"));
    WriteLoose("loose.txt", "loose");
    // Find answers from the kept table although the library on disk is now garbage. The open after
    // it makes a new manager, which would throw if it read the library again.
    EXPECT_TRUE(NonVolatileFiles::Find("plain.txt"));
    EXPECT_EQ(ToString(DataFile::Open("loose.txt")), "loose");
}

TEST_F(TablesTest, LibraryIsFoundBesideTheExecutable)
{
    // The process id in the name keeps runs side by side from writing the same file in the shared
    // folder of the executable.
    const fs::path beside =
        fs::path(ExecutablePath()).parent_path() / ("beside_" + std::to_string(::getpid()) + ".data");
    tools::DataTableWriter library;
    library.AddFile("plain.txt", ToBytes("beside"));
    WriteFile(beside, library.Table());
    // The resource gives the bare file name. The current directory is m_root, which has no such
    // file, so it can be found only beside the executable.
    Install(tools::NonVolatileResource(beside.filename().string(), false));
    EXPECT_EQ(ToString(DataFile::Open("plain.txt")), "beside");
    // Lies outside m_root, so TearDown would not remove it.
    fs::remove(beside);
}

TEST_F(TablesTest, MalformedTablesStopTheManager)
{
    tools::DataTableWriter writer;
    writer.AddFile("a.txt", ToBytes("0123456789"));
    const Bytes table = writer.Table();
    // Takes the bytes by value and returns the changed copy, so the good table and resource serve
    // all the cases.
    const auto patched = [](Bytes bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const Bytes resource = tools::NonVolatileResource("lib.data", false);
    // The words at 20 and 24 hold the offsets of the entries and of the location table, low byte
    // first. Two bytes are enough because the table is small.
    const std::uint32_t entries = table[20] | table[21] << 8;
    const std::uint32_t locations = table[24] | table[25] << 8;

    struct Case {
        const char* what;
        Bytes resource;
        Bytes library;  // empty: no library file
        std::string error;
    };
    // Each case damages one thing and leaves the rest good, so the error can be pinned to it.
    // "entry size" claims 1000 bytes where the file has 10, and "library cut" drops the last 4
    // bytes of the data. In the last case, 0x100 in the word at 4 is not taken as a version: it
    // sends the reader to the end of the running executable, which has no payload.
    const std::vector<Case> cases = {
        {"resource too short",
         Bytes(resource.begin(), resource.begin() + 10),
         {},
         "NonVolatileFilesResource is invalid"},
        {"resource id", patched(resource, 0, 1), table, "NonVolatileFilesResource has invalid id"},
        {"resource version", patched(resource, 4, 3), table,
         "NonVolatileFilesResource table is version 3 - expecting version 0"},
        {"library missing", resource, {}, "Could not open file \"lib.data\" - " + Ostrel::Win32ErrorText(2)},
        {"library short", resource, Bytes(table.begin(), table.begin() + 20),
         "Error reading data library file \"lib.data\""},
        {"library id", resource, patched(table, 0, 7), "NonVolatileFileTable has invalid id"},
        {"library version", resource, patched(table, 4, 2), "NonVolatileFileTable is version 2 - expecting version 0"},
        {"library cut", resource, Bytes(table.begin(), table.end() - 4),
         "NonVolatileFileTable is invalid - an entry's data lies outside its file"},
        {"entry size", resource, patched(table, entries + 8, 1000),
         "NonVolatileFileTable is invalid - an entry's data lies outside its file"},
        {"no location table", resource, patched(table, 24, 0),
         "NonVolatileFileTable is invalid - its location table is missing or lies outside it"},
        {"location", resource, patched(table, locations, 0xFFFFFF),
         "NonVolatileFileTable is invalid - an entry's data lies outside its file"},
        {"payload without trailer", patched(resource, 4, 0x100), {}, "Error reading exe payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the library of the case before, so that a case without one really meets a
        // missing file.
        fs::remove(m_root / "lib.data");
        if (!c.library.empty())
            WriteFile(m_root / "lib.data", c.library);
        // Installing again works within one process here because a failed read leaves nothing
        // behind: the next open reads afresh and meets the new damage.
        Install(c.resource);
        EXPECT_EQ(ErrorOf([] { DataFile::Open("a.txt"); }), c.error);
        EXPECT_FALSE(DataFile::Manager::TryGet());
    }
}

// A payload can only be appended to an executable that is not running: the test runs a copy
// of itself with a payload appended, and the copy checks what it reads.
TEST_F(TablesTest, PayloadIsReadFromTheExecutableAndWinsOverTheLibrary)
{
    // Set in the copy only. The copy checks its own payload and returns before the code below,
    // which would otherwise start yet another copy.
    if (const char* library = std::getenv("DATAFILE_PAYLOAD_CHILD")) {
        // The library comes as a full path, since the copy works in a temporary folder of its own.
        // The true asks for a resource that announces a payload.
        Install(tools::NonVolatileResource(library, true));
        EXPECT_EQ(ToString(DataFile::Open("shared.txt")), "payload");
        EXPECT_EQ(ToString(DataFile::Open("library.txt")), "library");
        return;
    }
    std::ifstream in(ExecutablePath(), std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const Bytes executable((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tools::DataTableWriter payload;
    payload.AddFile("shared.txt", ToBytes("payload"));
    const fs::path copy = m_root / "with_payload";
    WriteFile(copy, tools::AppendPayload(executable, payload.Table()));
    // WriteFile makes an ordinary file without the right to execute, and the copy could not be
    // started without this.
    fs::permissions(copy, fs::perms::owner_all);

    // "shared.txt" is in both the payload and the library, to show which wins; "library.txt" is in
    // the library alone, to show that it is still read beside a payload.
    tools::DataTableWriter library;
    library.AddFile("shared.txt", ToBytes("library"));
    library.AddFile("library.txt", ToBytes("library"));
    WriteFile(m_root / "lib.data", library.Table());
    // The filter limits the copy to this one test. Its output is thrown away, so its exit code is
    // the sole result: GoogleTest returns 0 when no check failed.
    const std::string command =
        "DATAFILE_PAYLOAD_CHILD='" + (m_root / "lib.data").string() + "' '" + copy.string() +
        "' --gtest_filter=TablesTest.PayloadIsReadFromTheExecutableAndWinsOverTheLibrary >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace datafile_test

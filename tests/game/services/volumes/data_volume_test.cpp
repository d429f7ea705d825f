// Volume holders over volumes made by the kit, without a window: every wait here finds its volume
// mounted or nothing loading, so none of them draws.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Win/DataFile/Manager.h"
#include "Win/File/File.h"
#include "services/volumes/data_volume.h"
#include "services/volumes/global_volumes.h"
#include "services/volumes/loading_screen.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::DataFile;

// The text is copied out before the file closes, so the result outlives the volume. Opening a name
// that is nowhere to be found throws.
std::string content_of(const char* name)
{
    const DataFile file = DataFile::Open(name);
    return std::string(static_cast<const char*>(file.Data()), file.Size());
}

// Polls until the condition holds; fails the test after a minute instead of hanging.
template <typename Condition>
bool eventually(Condition condition)
{
    // A steady clock keeps the deadline right when the system time is changed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        // The deadline is looked at after a failed try, so the condition is tested at least once.
        // The false returned here fails the test through the caller's assertion.
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DataVolumes : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = fs::temp_directory_path() / ("data_volume_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
    }

    void TearDown() override
    {
        // Runs after the test body's own holders are gone, so a manager still alive means that
        // something kept a volume or file.
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a volume or file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test asks for it.
    void write(const std::string& name, const tools::Bytes& bytes) const
    {
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Builds a volume with a single file, whose text later shows whether the volume can be read.
    void write_volume(const std::string& name, const std::string& file, const std::string& text) const
    {
        tools::VolumeWriter writer;
        writer.Add(file, tools::Bytes(text.begin(), text.end()));
        write(name, tools::LooseVolume(writer.Image()));
    }

    // Loaded and mounted before anyone waits for it.
    static Ostrel::Reference<DataFile::Volume> mounted(const char* name)
    {
        Ostrel::Reference<DataFile::Volume> volume = DataFile::LoadVolume(name);
        EXPECT_TRUE(eventually([&] { return volume->IsMounted(); }));
        return volume;
    }

    fs::path m_data;
};

// The first request keeps the volume mounted until both holders exist, then lets go, so that from
// there on the holders alone keep it. Dropping one of the two leaves the file readable; dropping
// the second makes opening it throw.
TEST_F(DataVolumes, VolumeStaysMountedWhileAnyHolderLives)
{
    write_volume("level.vol", "inside.txt", "from the volume");
    auto first_request = mounted("level.vol");
    auto first = tal::make_data_volume("level.vol");
    // The other spelling must find the volume already loaded, since names are compared without
    // regard to case.
    auto second = tal::make_data_volume("LEVEL.VOL");
    first_request.Reset();
    EXPECT_EQ(first->name, "level.vol");
    EXPECT_EQ(first->volume, second->volume) << "one name, one volume";

    first.reset();
    EXPECT_EQ(content_of("inside.txt"), "from the volume");
    second.reset();
    EXPECT_THROW(content_of("inside.txt"), Ostrel::File::xBase) << "released with its last holder";
}

// The volume loses its last four bytes, so its load fails. The error has to come out of
// make_data_volume and name the file, and TearDown then checks that nothing was kept.
TEST_F(DataVolumes, FailedLoadThrowsItsErrorAndHoldsNothing)
{
    tools::VolumeWriter writer;
    writer.Add("inside.txt", tools::Bytes(100, 'x'));
    tools::Bytes cut = tools::LooseVolume(writer.Image());
    cut.resize(cut.size() - 4);
    write("broken.vol", cut);
    {
        // Held in a block of its own, so that the request is released before TearDown looks for
        // open volumes.
        auto request = DataFile::LoadVolume("broken.vol");
        // IsLoading may itself throw the load's error. That counts as finished here, because the
        // test wants the error from make_data_volume.
        ASSERT_TRUE(eventually([] {
            try {
                return !DataFile::IsLoading();
            } catch (const Ostrel::Exception&) {
                return true;
            }
        }));
        try {
            tal::make_data_volume("broken.vol");
            ADD_FAILURE() << "a broken volume was held";
        } catch (const Ostrel::Exception& error) {
            EXPECT_NE(std::string(error.what()).find("broken.vol"), std::string::npos) << error.what();
        }
    }
}

// The names can be read as soon as the call returns, while mounting is polled for separately. With
// both mounted, the wait without a volume has nothing to wait for, and files of both volumes open
// by their plain names.
TEST_F(DataVolumes, GlobalVolumesAreRequestedWithoutWaiting)
{
    write_volume("loading.vol", "loading.txt", "loading");
    write_volume("permanent.vol", "permanent.txt", "permanent");
    auto globals = tal::make_global_volumes();
    EXPECT_EQ(globals->loading->Name(), "loading.vol");
    EXPECT_EQ(globals->permanent->Name(), "permanent.vol");
    ASSERT_TRUE(eventually([&] { return globals->loading->IsMounted() && globals->permanent->IsMounted(); }));
    tal::wait_with_loading_animation(nullptr);
    EXPECT_EQ(content_of("loading.txt"), "loading");
    EXPECT_EQ(content_of("permanent.txt"), "permanent");
    globals.reset();
}

// Covers both forms of the wait: without a volume while nothing is loading, and with a volume that
// is already mounted.
TEST_F(DataVolumes, WaitReturnsAtOnceWhenNothingLoads)
{
    tal::wait_with_loading_animation(nullptr);
    EXPECT_FALSE(DataFile::IsLoading());
    write_volume("level.vol", "inside.txt", "x");
    auto volume = mounted("level.vol");
    tal::wait_with_loading_animation(volume.Get());
    EXPECT_TRUE(volume->IsMounted());
}

}  // namespace

#include "support/driver_environment.h"

#include <SDL.h>

namespace testsupport {
namespace {

bool RunsATestIn(const std::filesystem::path& folder)
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            if (test.should_run() && std::filesystem::path(test.file()).parent_path() == folder)
                return true;
        }
    }
    return false;
}

}  // namespace

DriverEnvironment::DriverEnvironment(const char* file) : m_folder(std::filesystem::path(file).parent_path()) {}

void DriverEnvironment::SetUp()
{
    static bool loaded = false;
    if (loaded || !RunsATestIn(m_folder))
        return;
    loaded = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        SDL_CreateWindow("driver", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

}  // namespace testsupport

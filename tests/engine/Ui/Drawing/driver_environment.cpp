// Keeps the OpenGL driver loaded for the whole run: the driver keeps some allocations only in
// its own globals, and unloading it between tests would make them look leaked.

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class KeepDriverLoaded : public testing::Environment {
public:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            SDL_CreateWindow("driver", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new KeepDriverLoaded);

}  // namespace

// Keeps the OpenGL driver loaded for the whole run. The driver holds some allocations only
// through its own globals; unloaded between tests, those would look leaked to the leak check.

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class DriverEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            SDL_CreateWindow("driver", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new DriverEnvironment);

}  // namespace

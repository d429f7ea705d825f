#include "support/driver_environment.h"

#include <SDL.h>

namespace testsupport {

void DriverEnvironment::SetUp()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        SDL_CreateWindow("driver", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

}  // namespace testsupport

#include "Win/Os/Runner.h"

namespace {

void game_main() {}

}  // namespace

int main()
{
    Ostrel::RunMain(game_main);
    return 0;
}

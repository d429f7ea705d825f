#include "Win/Os/Runner.h"
#include "game_main.h"

int main()
{
    Ostrel::RunMain(tal::run_game);
    return 0;
}

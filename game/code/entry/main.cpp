/*
 * Hands run_game to RunMain, whose result becomes the exit code.
 */
#include "Win/Os/Runner.h"
#include "game_main.h"

int main()
{
    return Ostrel::RunMain(tal::run_game);
}

/*
 * Runs the given function inside one try block whose handlers go from specific to catch-all;
 * xCancelThread reaches the same return 0 as a normal finish, while the others show a box first.
 */
#include "Win/Os/Runner.h"

#include "Win/Os/Exception.h"
#include "Win/Os/FatalError.h"

namespace Ostrel {

int RunMain(void (*mainFunction)())
{
    try {
        mainFunction();
    } catch (const xCancelThread&) {
    } catch (const Exception& exception) {
        ShowErrorBox(exception.Message());
        return 1;
    } catch (const std::exception& exception) {
        ShowErrorBox(exception.what());
        return 1;
    } catch (...) {
        ShowErrorBox("An unknown exception was thrown");
        return 1;
    }
    return 0;
}

}  // namespace Ostrel

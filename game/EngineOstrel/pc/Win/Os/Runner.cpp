#include "Win/Os/Runner.h"

#include "Win/Os/Exception.h"
#include "Win/Os/FatalError.h"

namespace Ostrel {

void RunMain(void (*mainFunction)())
{
    try {
        mainFunction();
    } catch (const xCancelThread&) {
    } catch (const Exception& exception) {
        ShowErrorBox(exception.Message());
    } catch (const std::exception& exception) {
        ShowErrorBox(exception.what());
    } catch (...) {
        ShowErrorBox("An unknown exception was thrown");
    }
}

}  // namespace Ostrel

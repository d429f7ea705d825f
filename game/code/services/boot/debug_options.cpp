/*
 * Allocates the start-up settings with both values at zero.
 */
#include "services/boot/debug_options.h"

#include <boost/make_shared.hpp>

namespace tal {

boost::shared_ptr<debug_options> make_debug_options()
{
    return boost::make_shared<debug_options>();
}

}  // namespace tal

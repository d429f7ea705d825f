#pragma once
// Two settings made at start-up and carried to every level run, which alone gives them meaning.

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace tal {

struct debug_options {
    std::int32_t first = 0;
    std::int32_t second = 0;
};

boost::shared_ptr<debug_options> make_debug_options();

}  // namespace tal

#pragma once
// A row of static coins along a route, about `spacing` apart and at least two, from one end to the
// other (a closed route does not repeat its start). A spacing of 0 or less throws
// std::invalid_argument.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/Model/Model.h"
#include "Gfx/Spline/Spline.h"
#include "services/re/name.h"
#include "world/entity/mortal.h"

namespace tal {

class pickup_space;

using coin_add_function = boost::function<void(const boost::shared_ptr<mortal>&)>;

// Each coin is handed to add; an empty add throws boost::bad_function_call.
void place_coins_along_spline(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                              const boost::shared_ptr<pickup_space>& pickups,
                              const Ostrel::Reference<Ostrel::Spline>& spline, float spacing,
                              const coin_add_function& add);

}  // namespace tal

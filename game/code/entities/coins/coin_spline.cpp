#include "entities/coins/coin_spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "entities/coins/static_coin.h"

namespace tal {

void place_coins_along_spline(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                              const boost::shared_ptr<pickup_space>& pickups,
                              const Ostrel::Reference<Ostrel::Spline>& spline, float spacing,
                              const coin_add_function& add)
{
    const float length = spline->GetLength();
    // Also catches a NaN: the count below would be undefined.
    if (!(spacing > 0.0f) || !std::isfinite(length / spacing))
        throw std::invalid_argument("coins along a route need a spacing above 0");
    int count = std::max(2, int(length / spacing + 0.5f));
    const float step = length / float(count - 1);
    if (spline->IsClosed())
        --count;
    for (int i = 0; i < count; ++i)
        add(make_static_coin(kind, model, pickups, spline->Evaluate(float(i) * step)));
}

}  // namespace tal

#include "entities/coins/coin_spline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "entities/coins/static_coin.h"

namespace tal {

namespace {

// Far more than any level places along one route; a spacing that would give more is a slip in the
// level's data, not a row of coins.
constexpr float max_coins_per_route = 10000.0f;

}  // namespace

void place_coins_along_spline(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                              const boost::shared_ptr<pickup_space>& pickups,
                              const Ostrel::Reference<Ostrel::Spline>& spline, float spacing,
                              const coin_add_function& add)
{
    const float length = spline->GetLength();
    // Also catches a NaN: the count below would be undefined.
    if (!(spacing > 0.0f) || !std::isfinite(length / spacing))
        throw std::invalid_argument("coins along a route need a spacing above 0");
    const float wanted = length / spacing + 0.5f;
    if (wanted >= max_coins_per_route + 1.0f) {
        char message[128];
        std::snprintf(message, sizeof message, "coins along a route of length %g with spacing %g would be more than %g",
                      double(length), double(spacing), double(max_coins_per_route));
        throw std::invalid_argument(message);
    }
    int count = std::max(2, int(wanted));
    const float step = length / float(count - 1);
    if (spline->IsClosed())
        --count;
    for (int i = 0; i < count; ++i)
        add(make_static_coin(kind, model, pickups, spline->Evaluate(float(i) * step)));
}

}  // namespace tal

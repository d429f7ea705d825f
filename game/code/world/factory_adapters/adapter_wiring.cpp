/*
 * Builds the callbacks that adapters hand to their entities, and scales priority fractions. Both
 * callbacks capture by value, and emit_callback's shares ownership of the event system, so neither
 * refers back to the adapter's locals.
 */
#include "world/factory_adapters/adapter_wiring.h"

#include "world/factory_adapters/node_readings.h"

namespace tal {

boost::function<void()> emit_callback(entity_factory_data& services, const char* text)
{
    const boost::shared_ptr<event_system> events = services.event_system();
    const event firing(text);
    return [events, firing] { fire_level_event(*events, firing); };
}

boost::function<void()> call_in_sequence(const boost::function<void()>& first, const boost::function<void()>& second)
{
    return [first, second] {
        first();
        second();
    };
}

int sound_priority(float fraction)
{
    return truncated_product(fraction, 31.0f);
}

}  // namespace tal

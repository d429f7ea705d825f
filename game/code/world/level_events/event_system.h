#pragma once
// The level's named events. Each name holds an integer value: a "+" firing sets it to 1, a "-"
// firing to 0 and a plain firing adds 1. Subscribers are told of changes once per frame, in
// update: "+" subscribers when the lowest bit rises, "-" subscribers when it falls, plain ones
// once for every unit the value rose. Firings with a delay are applied in the (d+1)-th update
// after they were queued. Names compare without regard to letter case. Game thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <deque>
#include <map>

#include "world/level_events/event.h"

namespace tal {

// Values of the same name are kept apart by their scope's owner; the empty scope is the
// level's global one.
using event_scope = boost::weak_ptr<const void>;

struct event_key {
    re::name name;
    event_scope scope;
};

struct pending_event {
    int frames = 0;  // relative to the entry before it
    int flags = 0;
    re::name name;
    event_scope scope;
};

struct event_subscription;
using event_handler = boost::function<void(const event_subscription&)>;

struct event_subscription {
    re::name name;
    const int* value = nullptr;
    event_handler handler;
    boost::weak_ptr<const void> lifetime;
    int flags = 0;
    int last_seen = 0;
};

class event_system {
public:
    void fire(const event& firing, const event_scope& scope);
    void subscribe(const event& firing, const event_handler& handler, const boost::weak_ptr<const void>& lifetime,
                   const event_scope& scope);

    // Applies a firing at once; nobody is called.
    void set(const event& firing, const event_scope& scope);
    void queue_firing(int delay, const event& firing, const event_scope& scope);

    void update();

    // The value of a name in a scope; 0 for a name never used.
    int value(const re::name& name, const event_scope& scope = event_scope()) const;

private:
    struct key_order {
        bool operator()(const event_key& a, const event_key& b) const;
    };

    int& slot(const re::name& name, const event_scope& scope);
    void apply(int flags, const re::name& name, const event_scope& scope);
    void apply_due();
    void drop_expired();
    static void check_subscription(event_subscription& subscription);

    std::deque<pending_event> m_pending;
    std::map<event_key, int, key_order> m_values;
    // Keyed by the name's hash read as a signed 32-bit number; equal hashes keep their order.
    std::multimap<std::int32_t, event_subscription> m_subscriptions;
};

boost::shared_ptr<event_system> make_event_system();

void subscribe_level_event(event_system& events, const event& firing, const event_handler& handler,
                           const boost::weak_ptr<const void>& lifetime);
void fire_level_event(event_system& events, const event& firing);

}  // namespace tal

#include "world/level_events/event_system.h"

#include <boost/make_shared.hpp>

namespace tal {

namespace {

bool is_global(const event_scope& scope)
{
    const event_scope none;
    return !scope.owner_before(none) && !none.owner_before(scope);
}

}  // namespace

bool event_system::key_order::operator()(const event_key& a, const event_key& b) const
{
    if (a.name.hash() != b.name.hash())
        return a.name.hash() < b.name.hash();
    return a.scope.owner_before(b.scope);
}

int& event_system::slot(const re::name& name, const event_scope& scope)
{
    return m_values.try_emplace(event_key{name, scope}, 0).first->second;
}

int event_system::value(const re::name& name, const event_scope& scope) const
{
    const auto found = m_values.find(event_key{name, scope});
    return found == m_values.end() ? 0 : found->second;
}

void event_system::apply(int flags, const re::name& name, const event_scope& scope)
{
    int& value = slot(name, scope);
    if (flags == event::clear_flag)
        value = 0;
    else if (flags == event::set_flag)
        value = 1;
    else
        ++value;
}

void event_system::set(const event& firing, const event_scope& scope)
{
    apply(firing.flags, firing.name, scope);
}

void event_system::queue_firing(int delay, const event& firing, const event_scope& scope)
{
    // A negative delay would lend its frames to the entry after it, postponing that one.
    int left = delay < 0 ? 0 : delay;
    auto at = m_pending.begin();
    while (at != m_pending.end() && left >= at->frames) {
        left -= at->frames;
        ++at;
    }
    if (at != m_pending.end())
        at->frames -= left;
    m_pending.insert(at, pending_event{left, firing.flags, firing.name, scope});
}

void event_system::fire(const event& firing, const event_scope& scope)
{
    if (firing.flags == 0)
        return;
    if (firing.delay < 1)
        set(firing, scope);
    else
        queue_firing(firing.delay, firing, scope);
}

void event_system::subscribe(const event& firing, const event_handler& handler,
                             const boost::weak_ptr<const void>& lifetime, const event_scope& scope)
{
    if (firing.flags == 0)
        return;
    if (firing.delay != -1) {
        queue_firing(firing.delay, firing, scope);
        if (firing.flags == event::clear_flag)
            slot(firing.name, scope) = 1;
    }
    const int& value = slot(firing.name, scope);
    m_subscriptions.emplace(static_cast<std::int32_t>(firing.name.hash()),
                            event_subscription{firing.name, &value, handler, lifetime, firing.flags, value});
}

void event_system::drop_expired()
{
    for (auto at = m_subscriptions.begin(); at != m_subscriptions.end();) {
        if (at->second.lifetime.expired())
            at = m_subscriptions.erase(at);
        else
            ++at;
    }
    for (auto at = m_values.begin(); at != m_values.end();) {
        if (is_global(at->first.scope) || !at->first.scope.expired()) {
            ++at;
            continue;
        }
        // Nobody can fire a value whose scope is gone; its subscriptions would point at nothing.
        for (auto sub = m_subscriptions.begin(); sub != m_subscriptions.end();) {
            if (sub->second.value == &at->second)
                sub = m_subscriptions.erase(sub);
            else
                ++sub;
        }
        at = m_values.erase(at);
    }
}

void event_system::apply_due()
{
    if (m_pending.empty())
        return;
    if (m_pending.front().frames >= 1) {
        --m_pending.front().frames;
        return;
    }
    do {
        const pending_event due = m_pending.front();
        m_pending.pop_front();
        apply(due.flags, due.name, due.scope);
    } while (!m_pending.empty() && m_pending.front().frames == 0);
    // This update counts for the next entry too, or every firing behind one applied here would
    // come a frame late, and a frame later for each due time before it.
    if (!m_pending.empty())
        --m_pending.front().frames;
}

void event_system::check_subscription(event_subscription& subscription)
{
    const int now = *subscription.value;
    const int before = subscription.last_seen;
    subscription.last_seen = now;
    if (subscription.flags == event::count_flag) {
        for (int calls = now > before ? now - before : 0; calls > 0; --calls)
            subscription.handler(subscription);
        return;
    }
    const bool rose = (now & 1) != 0;
    if (((now ^ before) & 1) != 0 && rose == (subscription.flags == event::set_flag))
        subscription.handler(subscription);
}

void event_system::update()
{
    drop_expired();
    apply_due();
    // Handlers may subscribe: a multimap keeps every iterator valid across insertions, and a new
    // subscription has seen the current value already.
    for (auto& [hash, subscription] : m_subscriptions) {
        // A subscriber that went away during this update is not called any more.
        if (!subscription.lifetime.expired())
            check_subscription(subscription);
    }
}

boost::shared_ptr<event_system> make_event_system()
{
    return boost::make_shared<event_system>();
}

void subscribe_level_event(event_system& events, const event& firing, const event_handler& handler,
                           const boost::weak_ptr<const void>& lifetime)
{
    events.subscribe(firing, handler, lifetime, event_scope());
}

void fire_level_event(event_system& events, const event& firing)
{
    events.fire(firing, event_scope());
}

}  // namespace tal

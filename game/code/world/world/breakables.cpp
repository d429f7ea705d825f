/*
 * Creates nodes later than the rest of the level, from fragments filed under the hash of their
 * parent's name. A piece is watched through a weak pointer, and once it has expired its fragments
 * are created and the piece is forgotten. A spawner instead keeps its children's range and creates
 * each missing child after a countdown, until its spawns run out.
 */
#include "world/world/breakables.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Win/Hash/Random.h"
#include "Win/Os/Memory.h"
#include "world/entity_data/xfm_overrider.h"
#include "world/entity_factory/entity_factory.h"

namespace tal {

namespace {

constexpr int frames_per_second = 60;

// 2.7 seconds count as 2 and give 120 frames, while 0.5 gives 0; -1.0 comes back as -1, the
// countdown value that means no waiting.
int period_in_frames(float seconds)
{
    if (std::isnan(seconds))
        return 0;
    if (seconds > 0.0f) {
        const float whole = std::trunc(seconds);
        // Saturates before the multiplication by 60 could overflow int.
        if (whole >= float(std::numeric_limits<int>::max() / frames_per_second))
            return std::numeric_limits<int>::max();
        return int(whole) * frames_per_second;
    }
    if (seconds <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(seconds);
}

// 0 up to bound - 1 from 15-bit values, widened with further ones when a bound needs more bits.
std::size_t random_below(std::size_t bound)
{
    std::size_t value = std::size_t(Ostrel::Random());
    // One draw serves a bound of 32768; 32769 must be able to yield 32768 itself, so a second draw
    // widens the value to 30 bits.
    for (std::size_t largest = 0x7FFF; largest < bound - 1; largest = (largest << 15) | 0x7FFF)
        value = (value << 15) | std::size_t(Ostrel::Random());
    return value % bound;
}

void shuffle_transforms(breakables::fragment_map::iterator first, breakables::fragment_map::iterator past)
{
    std::vector<Ostrel::Xfm<3, float>> transforms;
    for (auto child = first; child != past; ++child)
        transforms.push_back(child->second.transform);
    // Each transform swaps with one at or before its place, itself included, so any order can come
    // out. Only transforms move between the children; their nodes stay put.
    for (std::size_t i = 1; i < transforms.size(); ++i)
        std::swap(transforms[i], transforms[random_below(i + 1)]);
    std::size_t i = 0;
    for (auto child = first; child != past; ++child)
        child->second.transform = transforms[i++];
}

// The swap puts the joined list back into added: survivors first, then what was registered during
// the update.
template <typename Record>
void append(std::deque<Record>& kept, std::deque<Record>& added)
{
    for (Record& record : added)
        kept.push_back(std::move(record));
    added.swap(kept);
}

}  // namespace

void breakables::add_fragment(const char* parent_name, const Ostrel::EntityData& node)
{
    fragment record{parent_name, node, {}, {}, 0};
    if (node.HasMatrix("basis") && node.HasVector("pos"))
        record.transform = Ostrel::Xfm<3, float>{node.GetMatrix("basis", {}), node.GetVector("pos", {})};
    m_fragments.emplace(record.key.hash(), std::move(record));
}

void breakables::add_piece(const char* name, const boost::weak_ptr<const void>& entity)
{
    m_pieces.push_back({entity, name});
}

void breakables::add_spawner(const char* name, float period_seconds, int max_spawns, bool shuffle)
{
    m_spawners.push_back(
        {period_in_frames(period_seconds), max_spawns, shuffle, false, m_fragments.end(), m_fragments.end(), name});
}

void breakables::update_spawner(spawner& record, entity_factory& factory)
{
    // Children are looked up on the first update, not when the spawner is added, so fragments
    // registered in between are still found.
    if (!record.children_found) {
        std::tie(record.first_child, record.past_children) = m_fragments.equal_range(record.key.hash());
        record.children_found = true;
        for (auto child = record.first_child; child != record.past_children; ++child)
            child->second.countdown = record.period;
        if (record.shuffle)
            shuffle_transforms(record.first_child, record.past_children);
    }
    for (auto child = record.first_child; child != record.past_children; ++child) {
        // A spawner out of spawns spawns nothing more, also when several children are due at once.
        if (record.remaining == 0)
            return;
        fragment& due = child->second;
        if (!due.spawned.expired())
            continue;
        // A countdown of 3 skips two updates and spawns on the third; -1 spawns at once, and 0
        // drops to -1 and spawns one update later. The test above makes it stand still while the
        // spawned child lives.
        if (due.countdown != -1 && due.countdown-- != 1)
            continue;
        if (record.remaining != -1)
            --record.remaining;
        due.countdown = record.period;
        // Not read again, yet the variable holds the overrider until the iteration ends, so it
        // exists while the factory creates the node.
        const boost::shared_ptr<xfm_overrider> overrider = make_xfm_overrider(due.transform);
        due.spawned = factory.create(due.node);
    }
}

boost::shared_ptr<breakables> make_breakables()
{
    return boost::shared_ptr<breakables>(new (Ostrel::AllocTag{"breakables"}) breakables());
}

void update_breakables(breakables& level, entity_factory& factory)
{
    std::deque<breakables::piece> pieces;
    // Swapping the list out lets a created node register pieces without disturbing this loop; such
    // pieces are first examined next frame, whereas spawners registered here are still handled
    // below.
    pieces.swap(level.m_pieces);
    std::deque<breakables::piece> kept_pieces;
    for (breakables::piece& piece : pieces) {
        if (!piece.entity.expired()) {
            kept_pieces.push_back(std::move(piece));
            continue;
        }
        const auto range = level.m_fragments.equal_range(piece.key.hash());
        for (auto fragment = range.first; fragment != range.second; ++fragment)
            factory.create(fragment->second.node);
    }
    append(kept_pieces, level.m_pieces);

    std::deque<breakables::spawner> spawners;
    spawners.swap(level.m_spawners);
    std::deque<breakables::spawner> kept_spawners;
    for (breakables::spawner& spawner : spawners) {
        level.update_spawner(spawner, factory);
        if (spawner.remaining != 0)
            kept_spawners.push_back(std::move(spawner));
    }
    append(kept_spawners, level.m_spawners);
}

}  // namespace tal

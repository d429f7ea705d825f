#pragma once
// What every entity create function receives: the level's services, new ids, the scene's nodes and
// routes, and the spaces an entity enters. The level loader is its one implementation.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Ostrel/core/Reference.h"

namespace Ostrel {
class EntityData;
class ProcessSpace;
class Spline;
class VisibleSpace3;
namespace Solid {
struct Shape;
struct Space3;
}  // namespace Solid
}  // namespace Ostrel

namespace tal {

class animation_events_handler;
class avatar;
class event_system;
class locality_control;
class objectives;
class owner;
class particle_system;
class pickup_space;
class point;
class target;
class uv_scroll;
struct mortal;
struct sound_engine;

class entity_factory_data {
public:
    virtual tal::owner& owner() = 0;
    virtual tal::locality_control* locality_control() = 0;
    virtual boost::shared_ptr<tal::objectives> objectives() = 0;
    // A new id, unique within the level; the first is 1.
    virtual int next_id() = 0;
    // The three player getters throw boost::bad_weak_ptr once the avatar is gone.
    virtual boost::shared_ptr<const point> player_point() = 0;
    virtual boost::shared_ptr<const target> player_target() = 0;
    virtual boost::shared_ptr<mortal> player_mortal() = 0;
    virtual boost::weak_ptr<avatar> player_avatar() = 0;
    virtual boost::shared_ptr<tal::event_system> event_system() = 0;
    virtual boost::shared_ptr<tal::particle_system> particle_system() = 0;
    virtual boost::shared_ptr<tal::sound_engine> sound_engine() = 0;
    virtual boost::shared_ptr<tal::uv_scroll> uv_scroll() = 0;
    virtual boost::shared_ptr<tal::animation_events_handler> animation_events_handler() = 0;
    // Sets node to the scene node of that name; leaves it unchanged when there is none.
    virtual void find_node(Ostrel::EntityData& node, const char* name) = 0;
    virtual Ostrel::Reference<Ostrel::Solid::Shape> dynamic_collision_mesh(const Ostrel::EntityData& node,
                                                                           const char* name) = 0;
    virtual Ostrel::Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData& node) = 0;
    virtual Ostrel::Reference<Ostrel::Spline> route(const char* name) = 0;
    virtual Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() = 0;
    // Runs every frame, whatever the locality.
    virtual Ostrel::Reference<Ostrel::ProcessSpace>& global_process_space() = 0;
    // The space tal::local::enter_locality receives.
    virtual Ostrel::Reference<Ostrel::ProcessSpace>& process_space() = 0;
    virtual Ostrel::Reference<Ostrel::Solid::Space3>& body_space() = 0;
    virtual Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() = 0;
    virtual boost::shared_ptr<tal::pickup_space> pickup_space() = 0;
    // Asks the level to show the message of a localisation key.
    virtual boost::function<void(const char*)> message_request() = 0;

protected:
    ~entity_factory_data() = default;
};

}  // namespace tal

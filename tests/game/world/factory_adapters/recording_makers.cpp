/*
 * Replaces the game's create functions with fakes that write each call as one line of text to a
 * shared journal, which the tests take and compare. The describe overloads turn the arguments into
 * text, and objects are recognised by address through a table of names filled when a fake makes
 * them. The names, the counts per kind, the kept tokens and the journal are static state shared by
 * all the fakes, and forget_names resets them together. Taking the journal empties it, so a test
 * does that before each step it wants to look at alone.
 */
#include "recording_makers.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "Win/DataFile/DataFile.h"
#include "world/entity_data/node_properties.h"
#include "world/factory_adapters/node_readings.h"

namespace fakes {

namespace {

// Maps an address to the name used in the journal. A static inside the function is built on first
// use, so it is ready whichever source file asks first.
std::map<const void*, std::string>& names()
{
    static std::map<const void*, std::string> table;
    return table;
}

// How many entities of each kind have been made since the last reset; fake_entity::make derives
// its number suffix from this.
std::map<std::string, int>& kind_counts()
{
    static std::map<std::string, int> counts;
    return counts;
}

// Objects the fakes made, kept so that their addresses are not used again within a test.
std::vector<boost::shared_ptr<const void>>& tokens()
{
    static std::vector<boost::shared_ptr<const void>> kept;
    return kept;
}

// %g keeps six significant digits and drops trailing zeros, so 10.0f reads 10 and 0.8f reads 0.8.
// The longest results, such as 3.40282e+38 with a sign, fit the buffer easily.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Makes an object whose only use is its address. The int's value is never read, and the copy in
// tokens keeps the address taken until forget_names.
boost::shared_ptr<const void> named_token(const std::string& name)
{
    const boost::shared_ptr<const void> token = boost::make_shared<int>(0);
    tokens().push_back(token);
    name_object(token.get(), name);
    return token;
}

}  // namespace

std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

void write(std::string line)
{
    journal().push_back(std::move(line));
}

// Returns the lines written since the last call and leaves the journal empty in one step.
std::vector<std::string> take_journal()
{
    return std::exchange(journal(), {});
}

// A later name for the same address replaces the earlier one, which matters when a new entity
// lands where a destroyed one was.
void name_object(const void* object, std::string name)
{
    names()[object] = std::move(name);
}

// Looks up without adding an entry. A null pointer or an object that was never named gives
// "unknown", a result the spline overload below relies on.
std::string name_of(const void* object)
{
    const auto found = names().find(object);
    return found != names().end() ? found->second : "unknown";
}

// The names must go together with the tokens: once the tokens are freed, their addresses can be
// reused, and an old entry would give an unrelated object a wrong name. Entities still alive
// afterwards are reported as unknown.
void forget_names()
{
    names().clear();
    kind_counts().clear();
    tokens().clear();
    journal().clear();
}

std::string describe(int value)
{
    return std::to_string(value);
}

std::string describe(float value)
{
    return number(value);
}

// Without its own overload a bool would be promoted to int and print as 1 or 0.
std::string describe(bool value)
{
    return value ? "true" : "false";
}

// Needed beside the string overload, because a plain character pointer converts to bool in
// preference to std::string. The text must not be null.
std::string describe(const char* text)
{
    return "'" + std::string(text) + "'";
}

std::string describe(const std::string& text)
{
    return describe(text.c_str());
}

// The leading word tells an engine name from a plain string in the journal: name 'coin' against
// 'coin'.
std::string describe(const re::name& name)
{
    return "name " + describe(name.text());
}

std::string describe(const vec3& vector)
{
    return "(" + number(vector.x) + "," + number(vector.y) + "," + number(vector.z) + ")";
}

// Writes the position, and the diagonal of the basis only if the basis is not the identity. A duct
// with a basis scaled by 2 at the origin gives @0,0,0/2,2,2. Entries off the diagonal are not
// shown, so two different rotations can read the same.
std::string describe(const xfm& transform)
{
    std::string text = "@" + number(transform.t.x) + "," + number(transform.t.y) + "," + number(transform.t.z);
    // The comparison below is by bytes, so the basis must match exactly; even a negative zero
    // counts as a difference and adds the diagonal.
    Ostrel::Matrix<3, 3, float> identity;
    identity.Identity();
    if (std::memcmp(&identity, &transform.basis, sizeof identity) != 0)
        text += "/" + number(transform.basis.m[0][0]) + "," + number(transform.basis.m[1][1]) + "," +
                number(transform.basis.m[2][2]);
    return text;
}

std::string describe(const std::pair<float, float>& range)
{
    return "{" + number(range.first) + "," + number(range.second) + "}";
}

std::string describe(const Ostrel::Reference<Ostrel::Solid::Shape>& shape)
{
    return shape ? "shape of " + name_of(shape->mesh) : "none";
}

std::string describe(const Ostrel::Reference<Ostrel::Model>& model)
{
    if (!model)
        return "none";
    return "model " + std::string((*model->GetResource())->GetFile().Name()) + "#" + std::to_string(model->GetIndex());
}

std::string describe(const Ostrel::Reference<Ostrel::Resource>& resource)
{
    return resource ? "resource " + std::string(resource->GetFile().Name()) : "none";
}

// A route registered under a name prints that name. Other splines, such as one read from a node's
// property, have none and are told apart by their length.
std::string describe(const Ostrel::Reference<Ostrel::Spline>& spline)
{
    if (!spline)
        return "none";
    const std::string name = name_of(spline.Get());
    return name != "unknown" ? name : "spline of length " + number(spline->GetLength());
}

// An empty reference reads as the visible space, and any other space by the name it was given.
std::string describe(const Ostrel::Reference<Ostrel::VisibleSpace3>& space)
{
    return space ? name_of(space.Get()) : "visible space";
}

// This overload and those for the other shared services print a fixed word without looking at the
// pointer, so the journal shows which argument was passed but not whether it was empty.
std::string describe(const boost::shared_ptr<tal::pickup_space>&)
{
    return "pickups";
}

std::string describe(const boost::shared_ptr<tal::uv_scroll>&)
{
    return "uv scroll";
}

std::string describe(const boost::shared_ptr<tal::animation_events_handler>&)
{
    return "handler";
}

std::string describe(const boost::shared_ptr<tal::particle_system>&)
{
    return "particles";
}

std::string describe(const boost::shared_ptr<tal::sound_engine>&)
{
    return "sound";
}

std::string describe(tal::sound_engine*)
{
    return "sound";
}

std::string describe(const boost::weak_ptr<tal::avatar>&)
{
    return "avatar";
}

// Works for entities because fake_entity::make also names the address of the cast_base part.
std::string describe(const tal::cast_base* user_data)
{
    return name_of(user_data);
}

// The first entity of a kind bears the plain name and later ones a number, so the third juicer is
// juicer#3. With several bases the parts can lie at different addresses, so each one is entered in
// the table and the name is found from whichever pointer an adapter passes on.
boost::shared_ptr<fake_entity> fake_entity::make(const std::string& kind)
{
    const int count = ++kind_counts()[kind];
    const std::string name = count == 1 ? kind : kind + "#" + std::to_string(count);
    boost::shared_ptr<fake_entity> entity(new fake_entity(name));
    // Each base is passed on as a pointer of its own.
    for (const void* part : {static_cast<const void*>(entity.get()), static_cast<const void*>(&*entity),
                             static_cast<const void*>(static_cast<tal::mortal*>(entity.get())),
                             static_cast<const void*>(static_cast<tal::local*>(entity.get())),
                             static_cast<const void*>(static_cast<tal::cast_base*>(entity.get())),
                             static_cast<const void*>(static_cast<tal::point*>(entity.get()))})
        name_object(part, name);
    return entity;
}

// The two ends build their names from m_name and not from the parameter, which has been moved from
// by then. Members are initialised in the order of declaration, so m_name has to stay declared
// before them.
fake_entity::fake_entity(std::string name)
    : tal::local({0, 0, 0}),
      m_name(std::move(name)),
      m_first(m_name + " first end"),
      m_second(m_name + " second end")
{
}

fake_entity::~fake_entity() = default;

// Only records the entry and leaves the four spaces untouched.
void fake_entity::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                                 Ostrel::Reference<Ostrel::Solid::Space3>&, Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    write("enter " + m_name);
}

void fake_entity::end::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&,
                                      Ostrel::Reference<Ostrel::VisibleSpace3>&,
                                      Ostrel::Reference<Ostrel::Solid::Space3>&,
                                      Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    write("enter " + m_name);
}

// Keeps the callback as well as recording it, so that it can still be run after the adapter has
// returned.
void fake_entity::set_on_contact(const boost::function<boost::shared_ptr<tal::mortal>(const xfm&)>& callback)
{
    on_contact = callback;
    record("set_on_contact", callback);
}

// Callbacks are stored by operation name, and a second one for the same operation replaces the
// first.
void fake_entity::keep(const std::string& operation, const boost::function<void()>& callback)
{
    callbacks[operation] = callback;
    record(operation, callback);
}

// The pointer refers to the member but shares ownership of the whole entity, so holding an end
// keeps the entity alive. It needs an entity already owned by a shared pointer, as make returns.
boost::shared_ptr<tal::local> fake_entity::first_end()
{
    return boost::shared_ptr<tal::local>(shared_from_this(), &m_first);
}

boost::shared_ptr<tal::local> fake_entity::second_end()
{
    return boost::shared_ptr<tal::local>(shared_from_this(), &m_second);
}

boost::shared_ptr<const void> node_collision_builder::operator()(const Ostrel::EntityData& node,
                                                                 tal::entity_factory_data&,
                                                                 tal::cast_base* user_data) const
{
    // Written before the flags are checked, so the call is in the journal even when no body
    // results.
    write(call_text("build_node_collision", user_data));
    // Either flag is enough for a body; with neither set the result is empty.
    if (!tal::get_bool_property(node, "World collision") && !tal::get_bool_property(node, "Melee collision"))
        return {};
    return named_token("collision of " + name_of(user_data));
}

// Records its arguments and hands over two coins whatever the route and spacing, so a test can see
// that each coin goes through the callback.
void spline_coin_placer::operator()(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                    const boost::shared_ptr<tal::pickup_space>& pickups,
                                    const Ostrel::Reference<Ostrel::Spline>& route, float spacing,
                                    const boost::function<void(const boost::shared_ptr<tal::mortal>&)>& add) const
{
    write(call_text("place_coins_along_spline", kind, model, pickups, route, spacing, add));
    for (int coin = 0; coin < 2; ++coin)
        add(fake_entity::make("spline_coin"));
}

boost::shared_ptr<const void> effect_maker::operator()(const boost::shared_ptr<tal::particle_system>& particles,
                                                       const char* name) const
{
    write(call_text("make_particle_emitter", particles, name));
    // The token's name contains the quoted effect name, so a later line that receives it reads,
    // for example, effect 'Fire'.
    return named_token("effect " + describe(name));
}

// Never returns normally: the line is written first, so it remains in the journal when the
// exception reaches the test.
void bad_property_reporter::operator()(const Ostrel::EntityData& node, const char* name) const
{
    write(call_text("report_bad_property", name));
    throw std::runtime_error(tal::bad_property_text(node, name));
}

// Counts the steps up the chain of parent names, so a node whose parent has one parent itself
// gives 2. The loop ends only at a node with an empty parent name, so the chain must not form a
// ring.
int parent_counter::operator()(const Ostrel::EntityData& node, tal::entity_factory_data& services) const
{
    int count = 0;
    // Works on a copy, because the lookup below moves current on to the parent while the caller's
    // node must stay as it is.
    Ostrel::EntityData current = node;
    while (*tal::get_parent_node_name(current) != '\0') {
        ++count;
        services.find_node(current, tal::get_parent_node_name(current));
    }
    return count;
}

// Persist gives 0 and Die gives 1. Any other text, including an empty one or a different case such
// as die, gives 2.
int persist_mode_parser::operator()(const char* text) const
{
    if (std::strcmp(text, "Persist") == 0)
        return 0;
    return std::strcmp(text, "Die") == 0 ? 1 : 2;
}

}  // namespace fakes

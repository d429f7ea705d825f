#pragma once
// A spinning question mark: the avatar touching it shows the hint its localization key names,
// once on arrival and again only after a frame off it. It is in the level only while the locality
// control has it there.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"

namespace tal {

class tutorial_point : public local, public point, public mortal {
public:
    static constexpr const char* model_name = "Tutorial_QMark.model";

    // Given the localization key; the hint's texts are the key + "_title" and the key + "_text".
    using show_message_callback = boost::function<void(const char*)>;

    tutorial_point(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                   const std::string& key, const boost::shared_ptr<animation_events_handler>& handler,
                   const show_message_callback& show_message);
    tutorial_point(const tutorial_point&) = delete;
    tutorial_point& operator=(const tutorial_point&) = delete;
    ~tutorial_point();

    std::string type_name() const override { return "tutorial_point"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    Ostrel::Matrix<1, 3, float> position() const override { return local::position; }

    const anim_graph& graph() const { return *m_graph; }

private:
    static void run(void* self) { static_cast<tutorial_point*>(self)->step(); }
    void step();
    static void entered(void* self, anim_graph* graph, int state);
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    // Touchers find no reaction behind it.
    cast_base m_cast;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    boost::shared_ptr<anim_graph> m_graph;
    std::string m_key;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Process m_process;
    show_message_callback m_show_message;
    bool m_touched = false;
    bool m_was_touched = false;
};

boost::shared_ptr<tutorial_point> make_tutorial_point(const Ostrel::Xfm<3, float>& transform,
                                                      const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                                      const std::string& key,
                                                      const boost::shared_ptr<animation_events_handler>& handler,
                                                      const tutorial_point::show_message_callback& show_message);

}  // namespace tal

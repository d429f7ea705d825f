#pragma once
// Animation-event fades for the level, run by the level's UV scroll.

#include <boost/shared_ptr.hpp>

#include "world/animation_events/animation_events_handler.h"

namespace tal {

class uv_scroll;

class visible_model_fader : public model_fader {
public:
    explicit visible_model_fader(const boost::shared_ptr<tal::uv_scroll>& fades) : m_fades(fades) {}

    void fade_out(const boost::weak_ptr<Ostrel::VisibleModel>& model) override;
    void fade_in(const boost::weak_ptr<Ostrel::VisibleModel>& model) override;

private:
    boost::shared_ptr<tal::uv_scroll> m_fades;
};

boost::shared_ptr<model_fader> make_visible_model_fader(const boost::shared_ptr<uv_scroll>& fades);

}  // namespace tal

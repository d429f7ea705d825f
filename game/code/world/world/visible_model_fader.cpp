/*
 * Forwards both model_fader calls unchanged to the uv_scroll it was made with, holding no fade
 * state, only the shared pointer that keeps that object alive.
 */
#include "world/world/visible_model_fader.h"

#include <boost/make_shared.hpp>

#include "world/uv_scroll/uv_scroll.h"

namespace tal {

void visible_model_fader::fade_out(const boost::weak_ptr<Ostrel::VisibleModel>& model)
{
    m_fades->fade_out(model);
}

void visible_model_fader::fade_in(const boost::weak_ptr<Ostrel::VisibleModel>& model)
{
    m_fades->fade_in(model);
}

boost::shared_ptr<model_fader> make_visible_model_fader(const boost::shared_ptr<uv_scroll>& fades)
{
    return boost::make_shared<visible_model_fader>(fades);
}

}  // namespace tal

#include "world/world/visible_model_fader.h"

#include <boost/make_shared.hpp>

#include "Gfx/Visible/Visible.h"
#include "world/anim_graph/anim_model.h"
#include "world/uv_scroll/uv_scroll.h"

namespace tal {

namespace {

boost::weak_ptr<Ostrel::VisibleModel> drawn_as_visible(const boost::weak_ptr<anim_model>& model)
{
    return boost::dynamic_pointer_cast<Ostrel::VisibleModel>(model.lock());
}

}  // namespace

void visible_model_fader::fade_out(const boost::weak_ptr<anim_model>& model)
{
    m_fades->fade_out(drawn_as_visible(model));
}

void visible_model_fader::fade_in(const boost::weak_ptr<anim_model>& model)
{
    m_fades->fade_in(drawn_as_visible(model));
}

boost::shared_ptr<model_fader> make_visible_model_fader(const boost::shared_ptr<uv_scroll>& fades)
{
    return boost::make_shared<visible_model_fader>(fades);
}

}  // namespace tal

/*
 * Holds one file-level pointer to the transform stored inside the newest overrider: the
 * constructor sets it and the destructor nulls it, so what active() returns must not be kept
 * beyond that overrider's life.
 */
#include "world/entity_data/xfm_overrider.h"

#include <boost/make_shared.hpp>

namespace tal {

namespace {

const Ostrel::Xfm<3, float>* active_override = nullptr;

}  // namespace

xfm_overrider::xfm_overrider(const Ostrel::Xfm<3, float>& transform) : m_transform(transform)
{
    active_override = &m_transform;
}

xfm_overrider::~xfm_overrider()
{
    active_override = nullptr;
}

const Ostrel::Xfm<3, float>* xfm_overrider::active()
{
    return active_override;
}

boost::shared_ptr<xfm_overrider> make_xfm_overrider(const Ostrel::Xfm<3, float>& transform)
{
    return boost::make_shared<xfm_overrider>(transform);
}

}  // namespace tal

#pragma once
// While an overrider lives, every node's transform reads as its transform, so that a spawner can
// create the entities of child nodes somewhere else. The newest one is active; destroying any
// one leaves none active. Game thread only.

#include <boost/shared_ptr.hpp>

#include "Win/Math/Xfm.h"

namespace tal {

class xfm_overrider {
public:
    explicit xfm_overrider(const Ostrel::Xfm<3, float>& transform);
    ~xfm_overrider();
    xfm_overrider(const xfm_overrider&) = delete;
    xfm_overrider& operator=(const xfm_overrider&) = delete;

    // Null when none is active.
    static const Ostrel::Xfm<3, float>* active();

private:
    Ostrel::Xfm<3, float> m_transform;
};

boost::shared_ptr<xfm_overrider> make_xfm_overrider(const Ostrel::Xfm<3, float>& transform);

}  // namespace tal

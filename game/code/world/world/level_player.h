#pragma once
// The player as the level's entities see it: one object in the roles they ask for, each held
// weakly so that the level never keeps the player alive.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity/target.h"

namespace tal {

class avatar;

struct level_player {
    boost::weak_ptr<tal::avatar> avatar;
    boost::weak_ptr<const tal::point> point;
    boost::weak_ptr<const tal::target> target;
    boost::weak_ptr<tal::mortal> mortal;
};

template <class Player>
level_player level_player_of(const boost::shared_ptr<Player>& player,
                             const boost::weak_ptr<tal::avatar>& avatar = boost::weak_ptr<tal::avatar>())
{
    return {avatar, player, player, player};
}

}  // namespace tal

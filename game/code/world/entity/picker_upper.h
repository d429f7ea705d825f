#pragma once
// Something that takes an object offered to it and gives back what it held in exchange.

#include <boost/shared_ptr.hpp>

namespace tal {

class item_pickup;

class picker_upper {
public:
    // By default nothing changes hands: the offered object comes back.
    virtual boost::shared_ptr<item_pickup> exchange(const boost::shared_ptr<item_pickup>& offered) { return offered; }

protected:
    ~picker_upper() = default;
};

}  // namespace tal

#pragma once
// The form in which screens create controls: the UI scene owns the control (it deletes it when
// it is queued for deletion, when its parent control goes, or with the scene), while the screen
// holds shared pointers that never delete it. They share the control's self count, whose deleter
// does nothing, and that count outlives the control, so a pointer that outlives its control can
// still be released; it must not be dereferenced after the control is gone.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <utility>

namespace tal::ui_control_detail {

struct null_deleter {
    template <class T>
    void operator()(T*) const
    {
    }
};

template <class T>
class wrapper : public T {
public:
    template <class... Arguments>
    explicit wrapper(Arguments&&... arguments)
        : T(std::forward<Arguments>(arguments)...),
          m_self_count(this, null_deleter()),
          m_alive(this, null_deleter())
    {
    }

    ~wrapper() override { m_self_count.reset(); }

    // A new holder of the self count.
    boost::shared_ptr<wrapper> shared() const { return m_self_count; }
    // Expires when the control is deleted, whoever still holds the self count.
    boost::weak_ptr<const void> lifetime() const { return m_alive; }

private:
    boost::shared_ptr<wrapper> m_self_count;
    boost::shared_ptr<const void> m_alive;
};

}  // namespace tal::ui_control_detail

#include "world/fader/fader.h"

#include <boost/make_shared.hpp>

namespace tal {

namespace {

class fader : public mortal {
public:
    fader(const boost::shared_ptr<Ostrel::Visible3>& visible, int frames_elapsed)
        : m_previous(visible->GetDrawCallback()),
          m_visible(visible),
          m_frames_left(fader_frames - frames_elapsed)
    {
        // A second fader on the visible replaces the first, which would never be drawn again and
        // so never leave its owner.
        if (m_previous.function == &fader::draw) {
            fader& first = *static_cast<fader*>(m_previous.user);
            m_previous = first.m_previous;
            first.die();
        }
        m_visible->SetDrawCallback({this, &fader::draw});
        // Culling must not skip a frame of the blink.
        m_visible->SetRadius(3.4028235e38f);
    }

    // Whoever else still holds the visible must not call into a gone fader; the object stays
    // hidden, as it has blinked out.
    ~fader()
    {
        if (m_visible->GetDrawCallback().user == this)
            m_visible->SetDrawCallback({});
    }

    fader(const fader&) = delete;
    fader& operator=(const fader&) = delete;

private:
    static void draw(void* user, Ostrel::FragmentSorter& sorter)
    {
        fader& self = *static_cast<fader*>(user);
        if (self.m_frames_left == 0)
            return;
        if (self.m_frames_left % 4 == 3 && self.m_previous.function != nullptr)
            self.m_previous.function(self.m_previous.user, sorter);
        if (--self.m_frames_left == 0)
            self.die();
    }

    Ostrel::Visible3::DrawCallback m_previous;
    boost::shared_ptr<Ostrel::Visible3> m_visible;
    int m_frames_left;
};

}  // namespace

boost::shared_ptr<mortal> make_fader(const boost::shared_ptr<Ostrel::Visible3>& visible, int frames_elapsed)
{
    if (frames_elapsed >= fader_frames)
        return {};
    return boost::make_shared<fader>(visible, frames_elapsed);
}

}  // namespace tal

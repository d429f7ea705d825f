#include "ui/dialog/dialog.h"

namespace tal {

namespace {

using dialog_control = ui_control_detail::wrapper<dialog>;

// The owner record of the pointer make_dialog returns: when its last copy goes, the dialog is
// queued for deletion, or, with an exit delay, moves out by the offset after that many frames and
// goes when the move has completed. A dialog that the scene has deleted already is left alone.
struct dialog_deleter {
    boost::shared_ptr<dialog_control> self;
    boost::weak_ptr<const void> alive;
    int dialog_exit_delay = 0;
    Ostrel::Matrix<1, 2, float> exit_offset = {0.0f, 0.0f};

    void operator()(dialog*)
    {
        if (!alive.expired()) {
            if (dialog_exit_delay > 0)
                self->StartHighlightMove(exit_offset, dialog_exit_delay);
            else
                self->DeleteLater();
        }
        self.reset();
    }
};

}  // namespace

boost::shared_ptr<dialog> make_dialog(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent)
{
    auto* box = new dialog_control(scene, parent);
    return boost::shared_ptr<dialog>(box, dialog_deleter{box->shared(), box->lifetime()});
}

}  // namespace tal

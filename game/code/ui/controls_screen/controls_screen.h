#pragma once
// The controls screen's dialog, built and focused on "OK" (999999), not yet run.

#include <boost/shared_ptr.hpp>

#include "ui_control/ui_control.h"

namespace tal {

boost::shared_ptr<dialog> make_controls_screen(Ostrel::Ui::Scene& scene, const localization& texts);

}  // namespace tal

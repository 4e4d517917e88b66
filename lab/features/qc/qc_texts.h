#pragma once

#include "core/src/models/lab_qc.h"

#include <QtGui/QColor>

// How the page shows the closed sets of control runs.
namespace zuvo::lab::lab_qc_screen {

// Amber for a warning, red when out of control, green for in control and any other status.
QColor statusColour(const QcStatus& status);

} // namespace zuvo::lab::lab_qc_screen

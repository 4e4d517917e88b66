#pragma once

class QWidget;

namespace zuvo::lab {

// Starts the laboratory application inside the engine's view. Returns 0 when it runs.
int labMain(QWidget* view);

} // namespace zuvo::lab

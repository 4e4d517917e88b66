#include "lab/main/lab_main.h"

#include <QtWidgets/QWidget>

// The entry point the engine resolves in app.so. The entry arguments are not read.
extern "C" Q_DECL_EXPORT int zuvo_app_main(void* view, int /*argc*/, const char* const* /*argv*/) {
    return zuvo::lab::labMain(static_cast<QWidget*>(view));
}

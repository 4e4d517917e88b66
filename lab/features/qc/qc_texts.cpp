/*
 * Maps a run's status to its chip colour: warning and out have their own, and the remaining
 * statuses share the success colour.
 */
#include "lab/features/qc/qc_texts.h"

#include "core/src/theme/colors.h"

namespace zuvo::lab::lab_qc_screen {

QColor statusColour(const QcStatus& status) {
    switch (status.value()) {
    case QcStatus::warning:
        return Colors::warning;
    case QcStatus::out:
        return Colors::error;
    case QcStatus::inControl:
    case QcStatus::other:
        break;
    }
    return Colors::success;
}

} // namespace zuvo::lab::lab_qc_screen

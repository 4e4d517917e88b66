#pragma once

#include <QtCore/QObject>

#include <chrono>
#include <functional>

class QWidget;

namespace zuvo::lab {

// Runs work once, as soon as the first frame of window has been painted (after the event that
// painted it has returned), or after fallback when no frame comes (a window that starts hidden).
// For start-up work that the first frame does not need. Returns the watcher, owned by window.
QObject* afterFirstFrame(QWidget* window, std::function<void()> work,
                         std::chrono::milliseconds fallback = std::chrono::seconds(3));

} // namespace zuvo::lab

#pragma once

#include <QtCore/QObject>

#include <chrono>
#include <functional>
#include <vector>

class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

// Runs work once, as soon as the first frame of window has been painted (behind every event
// waiting then, those that the frame posted included), or after fallback when no frame comes (a
// window that starts hidden).
// For start-up work that the first frame does not need. Returns the watcher, owned by window.
QObject* afterFirstFrame(QWidget* window, std::function<void()> work,
                         std::chrono::milliseconds fallback = std::chrono::seconds(3));

// As afterFirstFrame, for the first frame of the page that the laboratory's session lands on
// (the sign-in page, or the signed-in user's page): frames painted while the session is still
// loading (the splash, shown while the token is read) do not count. The fallback counts from
// now, so a session that stays loading does not hold the work back longer.
QObject* afterLandingFrame(kit::ProviderContainer& container, QWidget* window,
                           std::function<void()> work,
                           std::chrono::milliseconds fallback = std::chrono::seconds(3));

// From the first frame of window on (as afterFirstFrame), while the laboratory's session is still
// loading, runs the steps in order, one per turn of the event loop behind every event waiting
// then (the stored token's answer among them), and drops the rest once the session has landed:
// for work of the landing page that can be done while it waits. Returns the runner, owned by
// window.
QObject* whileLanding(kit::ProviderContainer& container, QWidget* window,
                      std::vector<std::function<void()>> steps);

} // namespace zuvo::lab

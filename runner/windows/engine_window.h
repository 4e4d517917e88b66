#pragma once

#include "runner/windows/engine_library.h"
#include "runner/windows/engine_project.h"
#include "runner/windows/win32_window.h"

#include <memory>

namespace zuvo {

// The program's main window: its content is the engine's view. It starts the engine when its
// window is created, shows itself on the engine's first frame, hands every message to the engine
// first and shuts the engine down when the window is destroyed.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    struct ReleaseController {
        void operator()(ZuvoViewController* controller) const {
            ZuvoViewControllerRelease(controller);
        }
    };

    EngineProject project_;
    std::unique_ptr<ZuvoViewController, ReleaseController> viewController_;
};

} // namespace zuvo

/*
 * Ties the engine's lifetime to a top-level window. Opening the window starts the engine, puts its
 * view inside as the content and asks for a frame, and that frame's callback shows the window, so
 * it never appears empty. From then on messages go to the engine first and to Win32Window only
 * when it did not handle them.
 */
#include "runner/windows/engine_window.h"

#include "runner/windows/native_plugins.h"

namespace zuvo {

EngineWindow::EngineWindow(const EngineProject& project) : project_(project) {}

EngineWindow::~EngineWindow() {
    // During the base destructor Close() no longer reaches this class's OnWindowDestroyed(), so
    // the engine is shut down before that.
    viewController_.reset();
}

bool EngineWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated())
        return false;
    const RECT frame = ClientBounds();
    const EngineProject::Description description(project_);
    viewController_.reset(ZuvoViewControllerCreate(frame.right - frame.left,
                                                   frame.bottom - frame.top, description.get()));
    ZuvoEngine* engine = ZuvoViewControllerGetEngine(viewController_.get());
    ZuvoEngineView* view = ZuvoViewControllerGetView(viewController_.get());
    // A false return makes Open() fail; the controller stays owned and is released when the window
    // is closed or destroyed.
    if (!engine || !view)
        return false;
    RegisterNativePlugins(engine);
    AttachContent(ZuvoEngineViewGetNativeWindow(view));
    // Set before the redraw is forced, because the callback waits for the next frame. The forced
    // redraw supplies one even if the engine has already drawn its first; otherwise the window
    // could stay hidden.
    ZuvoEngineSetNextFrameCallback(
        engine, [](void* window) { static_cast<EngineWindow*>(window)->ShowNormal(); }, this);
    ZuvoViewControllerForceRedraw(viewController_.get());
    return true;
}

void EngineWindow::OnWindowDestroyed() {
    // May run twice for one closing, from Close() and again from the WM_DESTROY it causes; the
    // second reset finds nothing. The pointer is already null while the controller is being
    // released, so messages arriving then skip the engine.
    viewController_.reset();
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null while the window is being created, so the messages of that phase go straight to the
    // base class.
    if (viewController_) {
        LRESULT answer = 0;
        if (ZuvoViewControllerOfferTopLevelMessage(viewController_.get(), window, message, wparam,
                                                   lparam, &answer))
            return answer;
    }
    if (message == WM_FONTCHANGE && viewController_)
        ZuvoEngineReloadSystemFonts(ZuvoViewControllerGetEngine(viewController_.get()));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace zuvo

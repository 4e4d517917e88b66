/*
 * Wraps a top-level Win32 window whose messages reach virtual methods of the C++ object. Open()
 * registers the shared window class when needed and creates the window hidden; the window
 * procedure stores the object in the window at WM_NCCREATE and forwards later messages to it.
 * Content attached by a subclass is resized and focused along with the window. Closing can start
 * from Close() or from Windows, and both ways meet in WM_DESTROY. A count of live objects decides
 * when the class is unregistered.
 */
#include "runner/windows/win32_window.h"

#include "runner/windows/engine_library.h"

#include <dwmapi.h>

namespace zuvo {

namespace {

constexpr int iconResource = 101;
constexpr DWORD immersiveDarkModeAttribute = 20;

// Counts Win32Window objects, not open windows: an object whose window is closed still keeps the
// class registered.
int liveWindowCount = 0;

struct WindowClassRegistration {
    bool registered = false;
};

WindowClassRegistration* registration = nullptr;

WindowClassRegistration& windowClassRegistration() {
    if (!registration)
        registration = new WindowClassRegistration; // kept for the whole process
    return *registration;
}

void setDarkModeAttribute(HWND window, BOOL dark) {
    // The result is ignored, so where Windows does not know the attribute the title bar just stays
    // as it is.
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
}

// Replaceable through SetTitleBarAttributeSetter(), so that the theme logic can run without
// calling DWM.
TitleBarAttributeSetter titleBarAttributeSetter = setDarkModeAttribute;

// Lets the non-client area follow the DPI where this Windows has the call.
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Looked up at run time because a Windows version without this function could not start a
    // program that imports it directly.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

int scaled(int logical, double scale) {
    // Fractions are cut off: at 120 DPI the scale is 1.25, so a width of 1366 becomes 1707 (from
    // 1707.5) and an origin of 10 becomes 12.
    return static_cast<int>(logical * scale);
}

} // namespace

const wchar_t* Win32Window::className() {
    return L"ZuvoLabWindow";
}

Win32Window::Win32Window() {
    ++liveWindowCount;
}

Win32Window::~Win32Window() {
    // Lowered before Close(), so that the last object finds the count at 0 there and unregisters
    // the class.
    --liveWindowCount;
    Close();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
    // Reopening replaces the window: one still open is destroyed first.
    Close();

    WindowClassRegistration& classRegistration = windowClassRegistration();
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (!classRegistration.registered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = module;
        windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(iconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className();
        RegisterClassW(&windowClass);
        // Set whatever RegisterClassW returned; a class that is not registered shows up as a
        // failing CreateWindowExW below.
        classRegistration.registered = true;
    }

    // The monitor is found with the unscaled origin, since the scale is only known once the
    // monitor is.
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const double scale = ZuvoEngineGetDpiForMonitor(monitor) / 96.0;

    // The style lacks WS_VISIBLE, so the window stays hidden until ShowNormal(). The last argument
    // hands this object to WindowProcedure.
    HWND window =
        CreateWindowExW(0, className(), title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                        scaled(origin.y, scale), scaled(size.width, scale),
                        scaled(size.height, scale), nullptr, nullptr, module, this);
    if (!window)
        return false;
    ApplyTitleBarTheme(window);
    return OnWindowCreated();
}

void Win32Window::Close() {
    OnWindowDestroyed();
    if (windowHandle_) {
        // Sends WM_DESTROY before it returns, and its handler clears the handle and calls Close()
        // again. OnWindowDestroyed() therefore runs more than once, and overrides must allow for
        // that.
        DestroyWindow(windowHandle_);
        windowHandle_ = nullptr;
    }
    if (liveWindowCount == 0) {
        // Comes after DestroyWindow, because Windows refuses to unregister a class that still has
        // windows.
        UnregisterClassW(className(), GetModuleHandleW(nullptr));
        windowClassRegistration().registered = false;
    }
}

bool Win32Window::ShowNormal() {
    return ShowWindow(windowHandle_, SW_SHOWNORMAL);
}

void Win32Window::AttachContent(HWND content) {
    contentHandle_ = content;
    // Once it is a child, the content is placed in the parent's client coordinates, so it is moved
    // to fill the client area after this call.
    SetParent(content, windowHandle_);
    const RECT bounds = ClientBounds();
    MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, true);
    SetFocus(content);
}

RECT Win32Window::ClientBounds() const {
    RECT bounds{};
    GetClientRect(windowHandle_, &bounds);
    return bounds;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    // The first message that carries the object passed to CreateWindowExW. Setting windowHandle_
    // here, before CreateWindowExW returns, lets the handlers of the remaining creation messages
    // use it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->windowHandle_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet and get the
    // default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that Close() does not destroy a window that is already being
        // destroyed.
        windowHandle_ = nullptr;
        Close();
        if (quitWhenClosed_)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle scaled for the new DPI; when taking it changes the size,
        // WM_SIZE follows and the content is fitted there.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (contentHandle_) {
            const RECT bounds = ClientBounds();
            MoveWindow(contentHandle_, bounds.left, bounds.top, bounds.right - bounds.left,
                       bounds.bottom - bounds.top, true);
        }
        return 0;
    case WM_ACTIVATE:
        // Passes the keyboard focus on to the content, as the frame itself has no use for it.
        if (contentHandle_)
            SetFocus(contentHandle_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated() {
    return true;
}

void Win32Window::OnWindowDestroyed() {}

// Reads the user's setting for app themes: 0 means dark, any other number light. A value that is
// absent or not a DWORD gives nothing, which ApplyTitleBarTheme() takes as leaving the title bar
// alone.
std::optional<bool> TitleBarShouldBeDark() {
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS)
        return std::nullopt;
    return light == 0;
}

void ApplyTitleBarTheme(HWND window) {
    if (const std::optional<bool> dark = TitleBarShouldBeDark())
        titleBarAttributeSetter(window, *dark ? TRUE : FALSE);
}

void SetTitleBarAttributeSetter(TitleBarAttributeSetter setter) {
    // Null restores the DWM setter, so the pointer can be called without a check.
    titleBarAttributeSetter = setter ? setter : setDarkModeAttribute;
}

} // namespace zuvo

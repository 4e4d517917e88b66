#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace zuvo {

// A top-level window that hosts one child window as its content. It is created scaled for the
// DPI of its monitor, keeps the content filling its client area and focused, follows DPI changes
// and gives its title bar the user's dark or light app theme.
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, at origin and size in logical pixels. True when the window
    // exists and OnWindowCreated agreed.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void Close();
    bool ShowNormal();
    void AttachContent(HWND content);
    void SetQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
    RECT ClientBounds() const;

    HWND windowHandle() const { return windowHandle_; }
    HWND contentHandle() const { return contentHandle_; }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);

    static const wchar_t* className();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

private:
    bool quitWhenClosed_ = false;
    HWND windowHandle_ = nullptr;
    HWND contentHandle_ = nullptr;
};

// The title-bar choice from the user's app theme ("AppsUseLightTheme"): true for dark, false for
// light, nothing when the value cannot be read (the title bar then keeps the system's look).
std::optional<bool> TitleBarShouldBeDark();

// Sets the dark title-bar attribute of window from the user's app theme.
void ApplyTitleBarTheme(HWND window);

// How ApplyTitleBarTheme reaches the window: DwmSetWindowAttribute unless replaced. Wine draws
// no themed title bar, so tests replace it to see what was asked.
using TitleBarAttributeSetter = void (*)(HWND window, BOOL dark);
void SetTitleBarAttributeSetter(TitleBarAttributeSetter setter);

} // namespace zuvo

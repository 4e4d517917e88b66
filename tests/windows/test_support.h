#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::test {

// The stand-in engine's records since the last clear; the per-message offers only when asked.
std::vector<std::string> engineRecords(bool withOffers = false);

// Dispatches this thread's messages until done() holds or timeoutMs pass; waits on the message
// queue, never sleeps. Gives done()'s last answer.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Sets (or, given nothing, removes) an environment variable for its lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, std::optional<std::wstring> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

// Sets (or, given nothing, removes) a DWORD value under HKEY_CURRENT_USER for its lifetime.
class ScopedUserRegistryValue {
public:
    ScopedUserRegistryValue(const wchar_t* key, const wchar_t* name, std::optional<DWORD> value);
    ~ScopedUserRegistryValue();
    ScopedUserRegistryValue(const ScopedUserRegistryValue&) = delete;
    ScopedUserRegistryValue& operator=(const ScopedUserRegistryValue&) = delete;

private:
    void write(std::optional<DWORD> value) const;
    std::wstring key_;
    std::wstring name_;
    std::optional<DWORD> previous_;
};

RECT windowRect(HWND window);
// Whether content covers exactly the client area of its parent window.
bool fillsClientArea(HWND window, HWND content);

// The folder of the test program, where zuvo_lab.exe and the stand-ins are built.
std::wstring buildFolder();

} // namespace zuvo::test

// Readable rectangles in failure messages.
bool operator==(const RECT& a, const RECT& b);
void PrintTo(const RECT& rect, std::ostream* out);

#include "tests/windows/test_support.h"

#include "tests/windows/stand_in_engine.h"

#include <ostream>
#include <sstream>

namespace zuvo::test {

std::vector<std::string> engineRecords(bool withOffers) {
    std::vector<std::string> lines;
    std::istringstream text(ZuvoStandInRecords());
    for (std::string line; std::getline(text, line);) {
        // Searching from position 0 only tests the start of the line: "offer 26" is left out,
        // "answer 26" stays.
        if (withOffers || line.rfind("offer ", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// The condition is asked before the first wait, so one that already holds returns without
// dispatching anything.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_ALLINPUT);
        MSG message;
        // The queue is emptied fully, because the wait above wakes for new input and not for
        // messages already seen and left there.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

namespace {

std::optional<std::wstring> environmentValue(const wchar_t* name) {
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring value(length, L'\0');
    // The first length counts the null and the second does not: "abc" gives 4, then 3, and the
    // resize cuts the spare character. A variable that is set but empty gives 1, then 0, and so
    // differs from an unset one.
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, std::optional<std::wstring> value)
    : name_(name), previous_(environmentValue(name)) {
    SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

ScopedUserRegistryValue::ScopedUserRegistryValue(const wchar_t* key, const wchar_t* name,
                                                 std::optional<DWORD> value)
    : key_(key), name_(name) {
    DWORD current = 0;
    DWORD size = sizeof(current);
    // When no DWORD is found previous_ stays empty, and the destructor then deletes the value.
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &current, &size) ==
        ERROR_SUCCESS)
        previous_ = current;
    write(value);
}

ScopedUserRegistryValue::~ScopedUserRegistryValue() {
    write(previous_);
}

void ScopedUserRegistryValue::write(std::optional<DWORD> value) const {
    if (value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_DWORD, &*value,
                        sizeof(DWORD));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
    }
}

RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool fillsClientArea(HWND window, HWND content) {
    RECT client{};
    GetClientRect(window, &client);
    RECT placed = windowRect(content);
    // Converts both corners from screen to client coordinates. With the client area starting at
    // (100, 100), content at (100, 100) to (400, 300) becomes (0, 0) to (300, 200), which must
    // equal the client rectangle.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&placed), 2);
    return GetParent(content) == window && placed == client;
}

std::wstring buildFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The result has no trailing separator; callers add their own.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

} // namespace zuvo::test

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const RECT& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ") " << rect.right - rect.left << " x "
         << rect.bottom - rect.top;
}

/*
 * Turns the process's UTF-16 command line into the UTF-8 arguments the engine is started with.
 * Windows splits the line, then each argument after the program name is converted on its own.
 */
#include "runner/windows/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace zuvo {

namespace {

constexpr size_t longestConverted = 32767;

} // namespace

std::string ToUtf8(const wchar_t* text) {
    if (!text)
        return {};
    const int length = static_cast<int>(wcsnlen(text, longestConverted));
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // "é" is one UTF-16 unit and needs 2 bytes. The flag makes an unpaired surrogate fail instead
    // of being replaced.
    const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0,
                                           nullptr, nullptr);
    if (needed == 0)
        return {};
    std::string converted(static_cast<size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, converted.data(), needed,
                            nullptr, nullptr) == 0)
        return {};
    return converted;
}

std::vector<std::string> EntryArgumentsFrom(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> converted;
    // An argument that cannot be converted stays as empty text, so the later ones keep their
    // positions.
    for (int i = 1; i < count; ++i)
        converted.push_back(ToUtf8(arguments[i]));
    // The array and its strings are one block, freed once, after the last conversion.
    LocalFree(arguments);
    return converted;
}

std::vector<std::string> EntryArgumentsFromCommandLine() {
    return EntryArgumentsFrom(GetCommandLineW());
}

} // namespace zuvo

#pragma once

#include <string>
#include <vector>

namespace zuvo {

// UTF-16 to UTF-8. A null text, invalid UTF-16 (an unpaired surrogate) or a failed conversion
// gives empty text; only the first 32,767 code units are converted.
std::string ToUtf8(const wchar_t* text);

// The program's command-line arguments after the program name, as UTF-8, in their order.
std::vector<std::string> EntryArgumentsFromCommandLine();

// The same for a given command line (the program name first).
std::vector<std::string> EntryArgumentsFrom(const wchar_t* commandLine);

} // namespace zuvo

#pragma once

namespace zuvo {

// Creates a console for the process and points standard output and error at it, for a program
// started under a debugger with no console of its parent's.
void OpenDebugConsole();

} // namespace zuvo

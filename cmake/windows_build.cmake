# The Windows build (preset "windows"): the runner zuvo_lab.exe, the stand-ins for the engine's
# library and the plugins, and the runner's tests, which tests/windows/run starts under Wine.
# Nothing of the Qt application is built here.
set(CMAKE_AUTOMOC OFF)
set(CMAKE_AUTORCC OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# Every module links the compiler's runtime statically: the program runs with no MinGW DLLs.
add_link_options(-static)

# GoogleTest from Debian's sources (libgtest-dev), built with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

add_compile_options(-Wall -Wextra)
if(ZUVO_WERROR)
    add_compile_options(-Werror)
endif()

add_subdirectory(runner/windows)
add_subdirectory(tests/windows)

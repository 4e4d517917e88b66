# The desk with 1,500 tests and 100 panels: the first frame after the catalogue's answer and the
# search's keystrokes. It needs the stand-in server of the tests.
if(TARGET test_support)
    add_executable(desk_catalog_bench EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/desk_catalog.cpp")
    target_link_libraries(desk_catalog_bench PRIVATE test_support)
    add_dependencies(desk_catalog_bench app_assets)
    add_dependencies(benchmarks desk_catalog_bench)
endif()

# The results page with 150 values across 40 tests: the first frame after the values' answer, and
# the UI thread's longest stall through an approval's reload. It needs the stand-in server of the
# tests.
if(TARGET test_support)
    add_executable(lab_results_bench EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/lab_results.cpp")
    target_link_libraries(lab_results_bench PRIVATE test_support)
    add_dependencies(lab_results_bench app_assets)
    add_dependencies(benchmarks lab_results_bench)
endif()

# Pictures of the results page and its entry dialog, light and dark.
if(TARGET test_support)
    add_executable(results_shots EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/results_shots.cpp")
    target_link_libraries(results_shots PRIVATE test_support)
    add_dependencies(results_shots app_assets)
    add_dependencies(benchmarks results_shots)
endif()

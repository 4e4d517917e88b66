# Pictures of the quality-control page and its new-run form on the stand-in server.
if(TARGET test_support)
    add_executable(qc_shots EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/qc_shots.cpp")
    target_link_libraries(qc_shots PRIVATE test_support)
    add_dependencies(qc_shots app_assets)
    add_dependencies(benchmarks qc_shots)
endif()

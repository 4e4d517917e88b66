# Pictures of the culture report form, with growth and without, to look at after a change.
add_executable(culture_shot EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/culture_shot.cpp")
target_link_libraries(culture_shot PRIVATE lab)
add_dependencies(culture_shot app_assets)
add_dependencies(benchmarks culture_shot)

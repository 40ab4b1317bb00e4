# Deletion speed against find -delete (delete/).
add_executable(quorvex-bench-delete ${CMAKE_CURRENT_LIST_DIR}/DeleteBench.cpp)
target_link_libraries(quorvex-bench-delete PRIVATE quorvex_app)

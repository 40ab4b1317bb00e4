# The real program on a virtual X display (xcb, not offscreen), closed through
# its window. Skipped, with a message, where xvfb-run is missing.
add_test(NAME smoke_realWindow
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/smoke.sh $<TARGET_FILE:quorvex>)
set_tests_properties(smoke_realWindow PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${QUORVEX_TEST_NO_BUS}"
    SKIP_RETURN_CODE 77
    TIMEOUT 180)

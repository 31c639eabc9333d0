estimate_add_suite(window_tests DIR estimate/window LIBS estimatewindow WIDGETS)
# The window's layout tests again on the screens a user has: a 1366 x 768 laptop and a 1920 x 1080 monitor.
foreach(screen 1366x768 1920x1080)
  gtest_discover_tests(window_tests
    TEST_PREFIX "screen${screen}."
    TEST_FILTER "ReadableLayoutTest.*"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/support/screens/${screen}.json;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=Asia/Tokyo")
endforeach()

# Every window and dialog of the eight programs on the screens a user has: a 1366 x 768 laptop and a 1920 x 1080
# monitor.
estimate_add_suite(layout_tests DIR layout
  LIBS estimatewindow viewershell halvertui quaddleui torvickui gantrelui mirelonui brisoltui WIDGETS)
if(TARGET layout_tests)
  foreach(t seed_databases seed_styles)
    if(TARGET ${t})
      add_dependencies(layout_tests ${t})
    endif()
  endforeach()
  foreach(screen 1366x768 1920x1080)
    gtest_discover_tests(layout_tests
      TEST_PREFIX "screen${screen}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/support/screens/${screen}.json;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=Asia/Tokyo")
  endforeach()
endif()

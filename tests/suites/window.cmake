estimate_add_suite(window_tests DIR estimate/window LIBS estimatewindow WIDGETS)

estimate_add_suite(takeoff_tests DIR estimate/takeoff LIBS estimatetakeoff)

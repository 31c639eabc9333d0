estimate_add_suite(controls_tests DIR controls LIBS controls WIDGETS)

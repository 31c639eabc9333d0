estimate_add_suite(editing_tests DIR estimate/editing LIBS estimateediting)

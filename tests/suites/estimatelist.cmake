estimate_add_suite(estimatelist_tests DIR estimate/list LIBS estimatelist)

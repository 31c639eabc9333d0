estimate_add_suite(estimatedata_tests DIR estimate/data LIBS estimatedata)

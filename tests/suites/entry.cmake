estimate_add_suite(entry_tests DIR entry LIBS entrycommon)

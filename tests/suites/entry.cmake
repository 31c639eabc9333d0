estimate_add_suite(entry_tests DIR entry LIBS entrycommon)
estimate_add_suite(quaddle_tests DIR entry/quaddle LIBS quaddleui WIDGETS)
# The quaddle tests price lines from the seed duct database of the program folder.
if(TARGET quaddle_tests AND TARGET seed_databases)
  add_dependencies(quaddle_tests seed_databases)
endif()
estimate_add_suite(torvick_tests DIR entry/torvick LIBS torvickui WIDGETS)
estimate_add_suite(halvert_tests DIR entry/halvert LIBS halvertui WIDGETS)
estimate_add_suite(gantrel_tests DIR entry/gantrel LIBS gantrelui WIDGETS)

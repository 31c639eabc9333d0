# End-to-end tests across programs: the real main program started from the program folder, the entry dialogs
# driven in this process, the result read from the work files.
estimate_add_suite(e2e_tests DIR e2e LIBS quaddleui gantrelui estimatedata WIDGETS)
if(TARGET e2e_tests)
  foreach(t tovanel quaddle seed_databases)
    if(TARGET ${t})
      add_dependencies(e2e_tests ${t})
    endif()
  endforeach()
endif()
target_link_libraries(e2e_tests PRIVATE torvickui halvertui estimatewindow)
# The duct aggregation of the dialogs' take-off lines.
target_link_libraries(e2e_tests PRIVATE estimatetakeoff estimateaggregation)

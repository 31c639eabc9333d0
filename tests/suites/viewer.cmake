estimate_add_suite(viewer_tests DIR viewer LIBS viewerlogic)
if(TARGET viewershell)
  estimate_add_suite(viewer_shell_tests DIR viewer/shell LIBS viewershell WIDGETS)
  # The shell tests print the seed quotation with the seed style of the program folder.
  if(TARGET viewer_shell_tests)
    add_dependencies(viewer_shell_tests seed_styles orbisk)
  endif()
endif()

estimate_add_suite(viewer_tests DIR viewer LIBS viewerlogic)
if(TARGET viewershell)
  estimate_add_suite(viewer_shell_tests DIR viewer/shell LIBS viewershell WIDGETS)
endif()

# The settings store and the main program's dialogs; the forms run on the offscreen platform.
if(TARGET estimatedialogs)
  estimate_add_suite(estimatedialogs_tests DIR estimate/dialogs LIBS estimatedialogs WIDGETS)
else()
  estimate_add_suite(estimatedialogs_tests DIR estimate/dialogs LIBS estimatesettings)
endif()

estimate_add_suite(mirelon_tests DIR registration/mirelon LIBS mirelonui WIDGETS)
# The mirelon tests work on copies of the seed duct database of the program folder.
if(TARGET mirelon_tests AND TARGET seed_databases)
  add_dependencies(mirelon_tests seed_databases mirelon)
endif()

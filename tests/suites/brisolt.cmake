estimate_add_suite(brisolt_tests DIR registration/brisolt LIBS brisoltui WIDGETS)
# The brisolt tests work on copies of the seed duct and outlet databases of the program folder.
if(TARGET brisolt_tests AND TARGET seed_databases)
  add_dependencies(brisolt_tests seed_databases)
endif()

estimate_add_suite(estimatedata_tests DIR estimate/data LIBS estimatedata
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/estimate/data/SheetRecalcReference.cpp)
# The opening check is tried on the sample estimate of the program folder.
if(TARGET estimatedata_tests AND TARGET seed_styles)
  add_dependencies(estimatedata_tests seed_styles)
endif()

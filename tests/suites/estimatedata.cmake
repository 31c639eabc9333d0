estimate_add_suite(estimatedata_tests DIR estimate/data LIBS estimatedata
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/estimate/data/SheetRecalcReference.cpp)

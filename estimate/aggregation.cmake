# The take-off aggregations: the take-off records of a breakdown row become the rows of its detail sheet.
# QtCore only, on purpose: the window links it and wraps each run in its undo frame; nothing here calls back
# into the window.
file(GLOB ESTIMATEAGGREGATION_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/aggregation/*.cpp)
add_library(estimateaggregation STATIC ${ESTIMATEAGGREGATION_SOURCES})
target_link_libraries(estimateaggregation PUBLIC estimatedata common Qt6::Core)
target_include_directories(estimateaggregation PUBLIC ${CMAKE_SOURCE_DIR})

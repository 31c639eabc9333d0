# Widget-free logic of the take-off page and the cost table: take-off records and their work state with undo,
# the pickup row text file, system names, the grid's cell texts, the take-off CSV, and the cost table's
# numbering, exports and print files. QtCore only, on purpose: the window links it and shows what it answers;
# nothing here calls back into the window.
file(GLOB ESTIMATETAKEOFF_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/takeoff/*.cpp)
add_library(estimatetakeoff STATIC ${ESTIMATETAKEOFF_SOURCES})
target_link_libraries(estimatetakeoff PUBLIC estimatedata common Qt6::Core)
target_include_directories(estimatetakeoff PUBLIC ${CMAKE_SOURCE_DIR})

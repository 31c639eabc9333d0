# Widget-free logic of the main program's editing: the row commands of the detail sheet and the row text file.
# QtCore only, on purpose: the window links it and wraps each command in its undo frame; nothing here calls
# back into the window.
file(GLOB ESTIMATEEDITING_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/editing/*.cpp)
add_library(estimateediting STATIC ${ESTIMATEEDITING_SOURCES})
target_link_libraries(estimateediting PUBLIC estimatedata common Qt6::Core)
target_include_directories(estimateediting PUBLIC ${CMAKE_SOURCE_DIR})

# The estimate list's logic: its queries, marks, paging, settings file, duplication and outputs. QtCore only.
file(GLOB ESTIMATELIST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/list/*.cpp)
add_library(estimatelist STATIC ${ESTIMATELIST_SOURCES})
target_link_libraries(estimatelist PUBLIC estimatedata common Qt6::Core)
target_include_directories(estimatelist PUBLIC ${CMAKE_SOURCE_DIR})

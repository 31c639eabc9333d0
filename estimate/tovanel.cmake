# The main window's logic and forms, and the tovanel executable.
file(GLOB ESTIMATEWINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
list(REMOVE_ITEM ESTIMATEWINDOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
add_library(estimatewindow STATIC ${ESTIMATEWINDOW_SOURCES})
target_link_libraries(estimatewindow PUBLIC estimatedata common commonui controls platform platformui
                      Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
target_include_directories(estimatewindow PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(tovanel ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
target_link_libraries(tovanel PRIVATE estimatewindow)
target_compile_definitions(tovanel PRIVATE TOVANEL_VERSION="${PROJECT_VERSION}")

# The main window's logic and forms, and the tovanel executable.
file(GLOB ESTIMATEWINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
list(REMOVE_ITEM ESTIMATEWINDOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
add_library(estimatewindow STATIC ${ESTIMATEWINDOW_SOURCES})
target_link_libraries(estimatewindow PUBLIC estimateediting estimatetakeoff estimatedata common commonui controls platform platformui
                      Qt6::Core Qt6::Gui Qt6::Widgets)
target_include_directories(estimatewindow PUBLIC ${CMAKE_SOURCE_DIR})
# The save dialog is shown by the work state's save command.
target_link_libraries(estimatewindow PUBLIC estimatedialogs estimatelist)
set(ESTIMATE_MAKER_SITE_URL "" CACHE STRING "Address (https://) of the maker's web site and online help")
set(ESTIMATE_SUPPORT_MAIL "" CACHE STRING "Address of the maker's enquiry mail")
target_compile_definitions(estimatewindow PRIVATE
  "ESTIMATE_MAKER_SITE_URL=\"${ESTIMATE_MAKER_SITE_URL}\""
  "ESTIMATE_SUPPORT_MAIL=\"${ESTIMATE_SUPPORT_MAIL}\"")

add_executable(tovanel ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
target_link_libraries(tovanel PRIVATE estimatewindow)
target_compile_definitions(tovanel PRIVATE TOVANEL_VERSION="${PROJECT_VERSION}")

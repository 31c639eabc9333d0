# Stand-ins for the outside pipe material (pollex) and accessory (crallow) programs, which this suite does not
# include: test programs that send sample take-off lines, so the piping edition can run end to end. They go to
# build/tests/standins; with ESTIMATE_PIPING_STANDINS on they go into the program folder, to try the piping edition
# by hand.
option(ESTIMATE_PIPING_STANDINS "Put the pollex and crallow stand-ins into the program folder" OFF)
add_library(pipingstandin STATIC ${CMAKE_CURRENT_SOURCE_DIR}/standins/PipingStandIn.cpp)
target_link_libraries(pipingstandin PUBLIC entrycommon common Qt6::Core)
target_include_directories(pipingstandin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/standins)
foreach(standin pollex crallow)
  add_executable(${standin} ${CMAKE_CURRENT_SOURCE_DIR}/standins/main.cpp)
  target_link_libraries(${standin} PRIVATE pipingstandin Qt6::Widgets)
  if(ESTIMATE_PIPING_STANDINS)
    set_target_properties(${standin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ESTIMATE_BIN_DIR})
  else()
    set_target_properties(${standin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/standins)
  endif()
endforeach()
target_compile_definitions(crallow PRIVATE STANDIN_KIND_ACCESSORY=1)
if(TARGET e2e_tests)
  add_dependencies(e2e_tests pollex crallow)
  target_compile_definitions(e2e_tests PRIVATE PIPING_STANDIN_DIR="$<TARGET_FILE_DIR:pollex>")
  target_link_libraries(e2e_tests PRIVATE pipingstandin)
endif()
# The aggregation tests read the shipped defaults of the program folder.
if(TARGET aggregation_tests)
  add_dependencies(aggregation_tests seed_wzdata)
endif()
# The window tests run the stand-ins' lines through the real main window; the suite is defined after this file.
function(piping_standin_window_links)
  if(TARGET window_tests)
    target_link_libraries(window_tests PRIVATE pipingstandin)
  endif()
endfunction()
cmake_language(DEFER CALL piping_standin_window_links)

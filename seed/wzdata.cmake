# The piping edition's settings seeds of the program folder's wz_data: the aggregation defaults and the system
# names, copied into the data folder when missing there. Sources are UTF-8 text; the files shipped are CP932 CR LF.
set(WZDATA_SRC ${CMAKE_CURRENT_SOURCE_DIR}/wz_data)
set(WZDATA_OUT ${ESTIMATE_BIN_DIR}/wz_data)
set(wzdata_outputs)
foreach(name DataSort_wz.conf keito_name.conf)
  add_custom_command(OUTPUT ${WZDATA_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WZDATA_OUT}
    COMMAND StyleSeedTool encode ${WZDATA_SRC}/${name}.txt ${WZDATA_OUT}/${name}
    DEPENDS StyleSeedTool ${WZDATA_SRC}/${name}.txt
    COMMENT "Seed wz_data/${name}"
    VERBATIM)
  list(APPEND wzdata_outputs ${WZDATA_OUT}/${name})
endforeach()
add_custom_target(seed_wzdata ALL DEPENDS ${wzdata_outputs})

# The style folder of the program folder: the seed print style with its thumbnail, the new-style template with
# its sample print data, and the two template thumbnails copied beside a style saved for the first time.
# Sources are UTF-8 text; the files shipped are CP932 CR LF, and the thumbnails are drawn from the styles.
set(STYLE_SRC ${CMAKE_CURRENT_SOURCE_DIR}/style)
set(STYLE_OUT ${ESTIMATE_BIN_DIR}/style)

add_executable(StyleSeedTool ${STYLE_SRC}/StyleSeedTool.cpp)
target_link_libraries(StyleSeedTool PRIVATE viewerlogic Qt6::Gui)
set_target_properties(StyleSeedTool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(STYLE_SEED_NAME "A4縦STYLE01blue")
set(style_outputs
  ${STYLE_OUT}/${STYLE_SEED_NAME}.sle
  ${STYLE_OUT}/newstyle.nsl
  ${STYLE_OUT}/newstyle.est2
  ${STYLE_OUT}/${STYLE_SEED_NAME}.jpg1
  ${STYLE_OUT}/縦temp.jpg1
  ${STYLE_OUT}/横tempjog2)
add_custom_command(
  OUTPUT ${style_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STYLE_OUT}
  COMMAND StyleSeedTool encode ${STYLE_SRC}/${STYLE_SEED_NAME}.sle.txt ${STYLE_OUT}/${STYLE_SEED_NAME}.sle
  COMMAND StyleSeedTool encode ${STYLE_SRC}/newstyle.nsl.txt ${STYLE_OUT}/newstyle.nsl
  COMMAND StyleSeedTool encode ${STYLE_SRC}/newstyle.est2.txt ${STYLE_OUT}/newstyle.est2
  COMMAND StyleSeedTool thumb ${STYLE_SRC}/${STYLE_SEED_NAME}.sle.txt ${STYLE_SRC}/newstyle.est2.txt
          ${STYLE_OUT}/${STYLE_SEED_NAME}.jpg1 248 346
  COMMAND StyleSeedTool thumb ${STYLE_SRC}/newstyle.nsl.txt ${STYLE_SRC}/newstyle.est2.txt
          ${STYLE_OUT}/縦temp.jpg1 248 346
  COMMAND StyleSeedTool blank ${STYLE_OUT}/横tempjog2 346 248
  DEPENDS StyleSeedTool ${STYLE_SRC}/${STYLE_SEED_NAME}.sle.txt ${STYLE_SRC}/newstyle.nsl.txt
          ${STYLE_SRC}/newstyle.est2.txt
  COMMENT "Seed print styles and thumbnails"
  VERBATIM)
add_custom_target(seed_styles ALL DEPENDS ${style_outputs})

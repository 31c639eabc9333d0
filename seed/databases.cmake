# The five seed databases of the program folder's database folder, built from the SQL text in db/ by the
# sqlite3 shell. The main program copies them into the database folder when they are missing there; the
# piping edition also copies estimateTv7WZ.db3 from wz_data.
find_program(ESTIMATE_SQLITE3_SHELL sqlite3 REQUIRED)

set(seed_db_dir ${ESTIMATE_BIN_DIR}/database)
set(seed_db_outputs)
# The SQL files each database is read from, in order. The outlet tables live in one file that both the duct
# database and the outlet database read, so the two never hold different outlet prices.
set(seed_db_sql_estimateTv7 estimateTv7.sql)
set(seed_db_sql_addressTv7 addressTv7.sql)
set(seed_db_sql_estimateTv7WZ estimateTv7WZ.sql)
set(seed_db_sql_estimateTv7KQ estimateTv7KQ.sql vhs_tables.sql)
set(seed_db_sql_estimateTv7VHS vhs_tables.sql)
foreach(db estimateTv7 addressTv7 estimateTv7WZ estimateTv7KQ estimateTv7VHS)
  set(srcs)
  set(reads)
  foreach(sql ${seed_db_sql_${db}})
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/db/${sql})
    list(APPEND reads ".read ${CMAKE_CURRENT_SOURCE_DIR}/db/${sql}")
  endforeach()
  set(out ${seed_db_dir}/${db}.db3)
  # Built under a temporary name and renamed, so a failed statement never leaves a half-filled template
  # that the main program would copy (-bail stops the shell at the first error, in whichever file).
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seed_db_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}.tmp
    COMMAND ${ESTIMATE_SQLITE3_SHELL} -bail ${out}.tmp ${reads}
    COMMAND ${CMAKE_COMMAND} -E rename ${out}.tmp ${out}
    DEPENDS ${srcs}
    COMMENT "Seed database ${db}.db3"
    VERBATIM)
  list(APPEND seed_db_outputs ${out})
endforeach()

set(seed_wz_copy ${ESTIMATE_BIN_DIR}/wz_data/estimateTv7WZ.db3)
add_custom_command(OUTPUT ${seed_wz_copy}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ESTIMATE_BIN_DIR}/wz_data
  COMMAND ${CMAKE_COMMAND} -E copy ${seed_db_dir}/estimateTv7WZ.db3 ${seed_wz_copy}
  DEPENDS ${seed_db_dir}/estimateTv7WZ.db3
  COMMENT "Seed database wz_data/estimateTv7WZ.db3"
  VERBATIM)
list(APPEND seed_db_outputs ${seed_wz_copy})

add_custom_target(seed_databases ALL DEPENDS ${seed_db_outputs})

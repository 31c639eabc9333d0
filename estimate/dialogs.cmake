# The main program's dialogs. `estimatesettings` holds the settings store, the settings files and the password
# hash: QtCore only, so the main window's start-up and the tests use them without widgets. `estimatedialogs` holds the forms.
set(ESTIMATE_DIALOGS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/dialogs)

# Deployment settings of the product information dialog.
set(ESTIMATE_PRODUCT_PAGE_URL "" CACHE STRING "Address (https://) of the product information page")
set(ESTIMATE_LEGAL_COPYRIGHT "Copyright (C) ${ESTIMATE_COMPANY_NAME}" CACHE STRING "Legal copyright line")
set(ESTIMATE_COMMENTS "" CACHE STRING "Comments line of the product information")

# The product information (version values fixed at build time) and its dialog TFversionInfo are shared with the
# unit-price tools, which link these two small libraries and nothing else of the main program.
add_library(productversion STATIC ${ESTIMATE_DIALOGS_DIR}/ProductVersion.cpp)
target_link_libraries(productversion PUBLIC Qt6::Core)
target_compile_definitions(productversion PRIVATE
  "ESTIMATE_VERSION_PRODUCT_VERSION=\"${ESTIMATE_PRODUCT_VERSION}\""
  "ESTIMATE_VERSION_COMPANY_NAME=\"${ESTIMATE_COMPANY_NAME}\""
  "ESTIMATE_VERSION_PRODUCT_NAME=\"${ESTIMATE_PRODUCT_NAME}\""
  "ESTIMATE_VERSION_LEGAL_COPYRIGHT=\"${ESTIMATE_LEGAL_COPYRIGHT}\""
  "ESTIMATE_VERSION_COMMENTS=\"${ESTIMATE_COMMENTS}\""
  "ESTIMATE_PRODUCT_PAGE_URL=\"${ESTIMATE_PRODUCT_PAGE_URL}\"")
add_library(productinfo STATIC ${ESTIMATE_DIALOGS_DIR}/TFversionInfo.cpp)
target_link_libraries(productinfo PUBLIC productversion platformui Qt6::Widgets)

add_library(estimatesettings STATIC
  ${ESTIMATE_DIALOGS_DIR}/UserPassword.cpp
  ${ESTIMATE_DIALOGS_DIR}/EstimateSettings.cpp
  ${ESTIMATE_DIALOGS_DIR}/EstimateSettingsStore.cpp
  ${ESTIMATE_DIALOGS_DIR}/PasswordSetting.cpp
)
target_link_libraries(estimatesettings PUBLIC productversion estimatedata common platform Qt6::Core)

# Widget-free logic of the cover-data picker, the name and note selection, the duplication options, the
# unit-price libraries, the line entry, the calculated lines, the calculation settings, the expenses and their
# patterns and the statutory welfare costs.
add_library(estimatedialoglogic STATIC
  ${ESTIMATE_DIALOGS_DIR}/CoverDataPicker.cpp
  ${ESTIMATE_DIALOGS_DIR}/NameNoteSelection.cpp
  ${ESTIMATE_DIALOGS_DIR}/EstimateCopyOptions.cpp
  ${ESTIMATE_DIALOGS_DIR}/UnitPriceLibrary.cpp
  ${ESTIMATE_DIALOGS_DIR}/LineEntry.cpp
  ${ESTIMATE_DIALOGS_DIR}/CalcLine.cpp
  ${ESTIMATE_DIALOGS_DIR}/CalcPlan.cpp
  ${ESTIMATE_DIALOGS_DIR}/ExpenseEntry.cpp
  ${ESTIMATE_DIALOGS_DIR}/WelfareEntry.cpp
)
target_link_libraries(estimatedialoglogic PUBLIC estimatesettings estimateediting estimatedata common platform
  Qt6::Core)

file(GLOB ESTIMATEDIALOGS_SOURCES CONFIGURE_DEPENDS ${ESTIMATE_DIALOGS_DIR}/T*.cpp)
list(REMOVE_ITEM ESTIMATEDIALOGS_SOURCES ${ESTIMATE_DIALOGS_DIR}/TFversionInfo.cpp)
if(ESTIMATEDIALOGS_SOURCES)
  add_library(estimatedialogs STATIC ${ESTIMATEDIALOGS_SOURCES} ${ESTIMATE_DIALOGS_DIR}/DialogParts.cpp)
  target_link_libraries(estimatedialogs PUBLIC estimatesettings estimatedialoglogic productinfo controls platformui
    Qt6::Widgets)
  # The aggregation forms run the take-off aggregations.
  target_link_libraries(estimatedialogs PUBLIC estimateaggregation)
  # The piping aggregation form is fitted into the screen as the main window is.
  target_link_libraries(estimatedialogs PUBLIC commonui)
endif()

# Window tests: offscreen with scripted seams; one under a real X server.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

function(scrubwell_add_gui_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE scrubwell_gui Qt6::Test GTest::gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/tests/gui_support)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

add_subdirectory(platform)
add_subdirectory(mainwindow)
add_subdirectory(editor)
add_subdirectory(dialogs)
add_subdirectory(preview)
add_subdirectory(install)

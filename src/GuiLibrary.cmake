# The window side: Qt seams, the main window, the editor and the dialogs.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

file(GLOB SCRUBWELL_GUI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.qrc
)
add_library(scrubwell_gui STATIC ${SCRUBWELL_GUI_SOURCES})
target_include_directories(scrubwell_gui PUBLIC platform mainwindow editor dialogs)
target_link_libraries(scrubwell_gui PUBLIC scrubwell_engine Qt6::Widgets)

# The program's icon, from the same files that are installed into the icon theme.
add_library(scrubwell_icon STATIC app/ProgramIcon.cpp app/ProgramIcon.h app/ProgramIcon.qrc)
target_include_directories(scrubwell_icon PUBLIC app)
target_link_libraries(scrubwell_icon PUBLIC Qt6::Gui)

add_executable(scrubwell app/main.cpp)
target_link_libraries(scrubwell PRIVATE scrubwell_gui scrubwell_icon)

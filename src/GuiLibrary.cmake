# The window side, one target per folder. Each links only the folders below
# it, so an include that reaches upwards fails to build:
#   platform, layout <- state <- editor, dialogs, preview <- mainwindow <- app
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

add_subdirectory(platform)
add_subdirectory(icon)
add_subdirectory(layout)
add_subdirectory(state)
add_subdirectory(editor)
add_subdirectory(dialogs)
add_subdirectory(preview)
add_subdirectory(mainwindow)

# Everything a window test or the window benchmark needs, under one name.
add_library(scrubwell_gui INTERFACE)
target_link_libraries(scrubwell_gui INTERFACE scrubwell_mainwindow)


add_executable(scrubwell app/main.cpp app/DisplayGuard.cpp app/TerminalAnswers.cpp)
target_link_libraries(scrubwell PRIVATE scrubwell_mainwindow scrubwell_icon)
target_compile_definitions(scrubwell PRIVATE SCRUBWELL_VERSION="${PROJECT_VERSION}")

# Windows: the folder the program runs from (build-windows/Kalend with Qt's DLLs and plugins, the drivers'
# client libraries, the MinGW runtime and Qt's Czech texts beside it) and the installer made from it.
set(KALENDO_WIN_PREFIX "/opt/kalendo-win" CACHE PATH "The Windows toolchain (tools/windows.sh toolchain)")
set(win_qt ${KALENDO_WIN_PREFIX}/qt)
set(win_deps ${KALENDO_WIN_PREFIX}/deps)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(mingw_runtime ${libstdcxx} DIRECTORY)
find_file(libwinpthread libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)

set(deploy ${CMAKE_BINARY_DIR}/Kalend)
set(runtime_dlls
  ${win_qt}/bin/Qt6Core.dll ${win_qt}/bin/Qt6Gui.dll ${win_qt}/bin/Qt6Widgets.dll ${win_qt}/bin/Qt6Sql.dll
  ${win_qt}/bin/Qt6PrintSupport.dll ${win_qt}/bin/Qt6Charts.dll
  ${win_deps}/bin/libpq.dll ${win_deps}/bin/libsqlite3-0.dll
  ${mingw_runtime}/libstdc++-6.dll ${mingw_runtime}/libgcc_s_seh-1.dll ${libwinpthread})
set(runtime_plugins
  platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll
  sqldrivers/qsqlite.dll sqldrivers/qsqlodbc.dll sqldrivers/qsqlpsql.dll)
set(copy_commands)
foreach(dll IN LISTS runtime_dlls)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${deploy}/)
endforeach()
foreach(plugin IN LISTS runtime_plugins)
  get_filename_component(kind ${plugin} DIRECTORY)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${deploy}/${kind}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${win_qt}/plugins/${plugin} ${deploy}/${kind}/)
endforeach()
# Qt's own buttons and dialogs speak Czech only with its translation beside the program.
list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${deploy}/translations
     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${win_qt}/translations/qtbase_cs.qm ${deploy}/translations/)
add_custom_target(kalendo_windows_runtime ${copy_commands}
  COMMENT "Qt, drivers and the MinGW runtime beside the program in ${deploy}")
add_dependencies(kalendo_windows_runtime kalendo)

# The installer: per user, without administrator rights, with a Start-menu entry and an uninstaller.
find_program(MAKENSIS makensis)
set(setup ${CMAKE_BINARY_DIR}/Kalendo-${PROJECT_VERSION}-setup.exe)
add_custom_target(kalendo_installer
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSOURCE=${deploy} -DOUTFILE=${setup}
          ${CMAKE_SOURCE_DIR}/tools/kalendo.nsi
  DEPENDS kalendo_windows_runtime
  COMMENT "The installer ${setup}")

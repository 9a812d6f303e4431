# Install rules of the desktop integration: the tree-file type (shared-mime-info package), the
# program's desktop entry and its icon, under the install prefix. After a direct install the
# mime database, the desktop database and an existing icon cache are refreshed; a staged install
# (DESTDIR, packaging) leaves that to the package manager's triggers.
include(GNUInstallDirs)

set(VEROQ_RESOURCES "${PROJECT_SOURCE_DIR}/resources")
install(FILES "${VEROQ_RESOURCES}/mime/veroq.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${VEROQ_RESOURCES}/icons/hicolor/scalable/apps/veroq.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(_size 16 24 32 48 64 128 256)
  install(FILES "${VEROQ_RESOURCES}/icons/hicolor/${_size}x${_size}/apps/veroq.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()

# The desktop entry names the program by its absolute installed path (the prefix is known only
# when installing), so a prefix whose bin folder is not on PATH (/opt, a temporary folder) still
# starts it. A path holding a space or a reserved character is put in double quotes, with
# backslashes, quotes, backticks and dollar signs escaped, as desktops read Exec lines.
string(CONFIGURE [[
  set(_bin "@CMAKE_INSTALL_BINDIR@")
  if(NOT IS_ABSOLUTE "${_bin}")
    set(_bin "${CMAKE_INSTALL_PREFIX}/${_bin}")
  endif()
  set(_exec "${_bin}/Veroq_Demo")
  string(REPLACE "%" "%%" _exec "${_exec}")
  if(NOT _exec MATCHES "^[A-Za-z0-9_./%+-]+$")
    string(REPLACE "\\" "\\\\\\\\" _exec "${_exec}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" _exec "${_exec}")
    set(_exec "\"${_exec}\"")
  endif()
  file(READ "@VEROQ_RESOURCES@/applications/veroq.desktop" _entry)
  string(REPLACE "Exec=Veroq_Demo " "Exec=${_exec} " _entry "${_entry}")
  file(WRITE "@CMAKE_BINARY_DIR@/install/veroq.desktop" "${_entry}")
  set(_share "@CMAKE_INSTALL_DATADIR@")
  if(NOT IS_ABSOLUTE "${_share}")
    set(_share "${CMAKE_INSTALL_PREFIX}/${_share}")
  endif()
  file(INSTALL DESTINATION "${_share}/applications" TYPE FILE FILES "@CMAKE_BINARY_DIR@/install/veroq.desktop")
]] VEROQ_INSTALL_DESKTOP_ENTRY @ONLY)
install(CODE "${VEROQ_INSTALL_DESKTOP_ENTRY}")

string(CONFIGURE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(_share "@CMAKE_INSTALL_DATADIR@")
    if(NOT IS_ABSOLUTE "${_share}")
      set(_share "${CMAKE_INSTALL_PREFIX}/${_share}")
    endif()
    find_program(_update_mime update-mime-database)
    find_program(_update_desktop update-desktop-database)
    find_program(_update_icons gtk-update-icon-cache)
    if(_update_mime)
      execute_process(COMMAND "${_update_mime}" "${_share}/mime" RESULT_VARIABLE _ignored)
    endif()
    if(_update_desktop)
      execute_process(COMMAND "${_update_desktop}" "${_share}/applications" RESULT_VARIABLE _ignored)
    endif()
    if(_update_icons AND EXISTS "${_share}/icons/hicolor/icon-theme.cache")
      execute_process(COMMAND "${_update_icons}" -q -t -f "${_share}/icons/hicolor"
        RESULT_VARIABLE _ignored)
    endif()
  endif()
]] VEROQ_INSTALL_REFRESH @ONLY)
install(CODE "${VEROQ_INSTALL_REFRESH}")

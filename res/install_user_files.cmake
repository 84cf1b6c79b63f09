# Install-time part: the desktop entry, the icons and the metadata go into the user's own
# data folder, never a system folder. Expects TORMEL_RES_DIR, TORMEL_BUILD_RES_DIR,
# TORMEL_METAINFO and TORMEL_USER_DATA_DIR (empty: decided here, from the environment).
include("${TORMEL_RES_DIR}/desktop_entry.cmake")

if(TORMEL_USER_DATA_DIR)
  set(data_dir "${TORMEL_USER_DATA_DIR}")
elseif("$ENV{XDG_DATA_HOME}" MATCHES "^/")
  set(data_dir "$ENV{XDG_DATA_HOME}")
elseif("$ENV{HOME}" MATCHES "^/")
  set(data_dir "$ENV{HOME}/.local/share")
else()
  message(FATAL_ERROR "No user data folder: set XDG_DATA_HOME or HOME, or TORMEL_USER_DATA_DIR")
endif()

# The entry names the program where it is installed, without the staging DESTDIR.
get_filename_component(program_folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(entry "${TORMEL_BUILD_RES_DIR}/install/tormel.desktop")
tormel_write_desktop_entry("${TORMEL_RES_DIR}/tormel.desktop.in" "${entry}" "${program_folder}")

file(INSTALL DESTINATION "${data_dir}/applications" TYPE FILE FILES "${entry}")
foreach(size 16 32 48)
  file(INSTALL DESTINATION "${data_dir}/icons/hicolor/${size}x${size}/apps" TYPE FILE
       FILES "${TORMEL_RES_DIR}/tormel-${size}.png" RENAME tormel.png)
endforeach()
file(INSTALL DESTINATION "${data_dir}/icons/hicolor/scalable/apps" TYPE FILE
     FILES "${TORMEL_RES_DIR}/tormel.svg")
file(INSTALL DESTINATION "${data_dir}/metainfo" TYPE FILE FILES "${TORMEL_METAINFO}")

# Menus and "open with" lists read these caches; without the tools the files still work.
set(staged "$ENV{DESTDIR}${data_dir}")
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  execute_process(COMMAND "${update_desktop_database}" -q "${staged}/applications" RESULT_VARIABLE ignored)
endif()
find_program(gtk_update_icon_cache gtk-update-icon-cache)
if(gtk_update_icon_cache)
  execute_process(COMMAND "${gtk_update_icon_cache}" -q -t "${staged}/icons/hicolor" RESULT_VARIABLE ignored)
endif()

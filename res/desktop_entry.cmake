# Writes the desktop entry from its template for a program installed in a given folder.
# Used when configuring (the copy the tests validate) and when installing (the user's copy),
# so both come out of the same rules.

# A value of type string: a backslash is written as two.
function(tormel_desktop_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One argument of the Exec key: quoted when it holds a reserved character, and inside the
# quotes ", `, $ and \ take a backslash; then written as a string, with % doubled.
function(tormel_desktop_exec_argument value out)
  set(quoted FALSE)
  foreach(reserved " " "\t" "\"" "'" "\\" ">" "<" "~" "|" "&" "$" "*" "?" "#" "(" ")" "`")
    string(FIND "${value}" "${reserved}" at)
    if(at GREATER -1)
      set(quoted TRUE)
    endif()
  endforeach()
  string(FIND "${value}" ";" semicolon)
  if(quoted OR semicolon GREATER -1)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  tormel_desktop_string("${value}" value)
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# template: the entry with @TORMEL_EXEC@, @TORMEL_TRY_EXEC@ and @TORMEL_PATH@ in it;
# folder: where the program file lives, also the program's working folder, so that the
# companion documents and the memory fallback are found there as from the run command.
function(tormel_write_desktop_entry template destination folder)
  string(FIND "${folder}" "\n" newline)
  if(newline GREATER -1)
    message(FATAL_ERROR "A desktop entry cannot name a folder with a line break: ${folder}")
  endif()
  set(executable "${folder}/tormel")
  tormel_desktop_exec_argument("${executable}" TORMEL_EXEC)
  tormel_desktop_string("${executable}" TORMEL_TRY_EXEC)
  tormel_desktop_string("${folder}" TORMEL_PATH)
  configure_file("${template}" "${destination}" @ONLY)
endfunction()

# The entry of a program installed for everyone: found on the search path, started in the
# user's own folder (its files and documents have their own fixed places).
function(tormel_write_system_desktop_entry template destination)
  file(READ "${template}" entry)
  string(REGEX REPLACE "\nPath=@TORMEL_PATH@\n" "\n" entry "${entry}")
  set(TORMEL_EXEC tormel)
  set(TORMEL_TRY_EXEC tormel)
  string(CONFIGURE "${entry}" entry @ONLY)
  file(WRITE "${destination}" "${entry}")
endfunction()

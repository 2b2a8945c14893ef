# Run by the install (cmake --install), when the prefix is known: writes the desktop entry with its Exec
# lines naming the installed program by its full path, so that the entry starts it also where the
# prefix's bin folder is not on PATH, and installs it. Set by the caller: tarvel_entry (the entry as
# written in data/), tarvel_entry_written (where the rewritten one goes), tarvel_bindir and
# tarvel_applicationsdir (the install's folders, relative to the prefix or absolute).
foreach(folder tarvel_bindir tarvel_applicationsdir)
  if(NOT IS_ABSOLUTE "${${folder}}")
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
  endif()
endforeach()
set(program "${tarvel_bindir}/tarvel")
# The desktop entry's Exec key takes a path with spaces in double quotes, and a % doubled.
if(program MATCHES "[\"`$\\\\]")
  message(FATAL_ERROR "The desktop entry cannot name a program whose path holds \", `, $ or \\: ${program}")
endif()
string(REPLACE "%" "%%" program "${program}")
if(program MATCHES "[ \t]")
  set(program "\"${program}\"")
endif()
file(READ "${tarvel_entry}" entry)
string(REGEX REPLACE "(^|\n)Exec=tarvel" "\\1Exec=${program}" entry "${entry}")
file(WRITE "${tarvel_entry_written}" "${entry}")
file(INSTALL "${tarvel_entry_written}" DESTINATION "${tarvel_applicationsdir}")

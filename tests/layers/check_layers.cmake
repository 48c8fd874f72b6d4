# Fails when a folder includes one it must not: the engine (src/platform) knows no game folder,
# and progress and shell know nothing of the board. Run: cmake -DROOT=<dir with src/> -P this.
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<folder holding src/>")
endif()
# folder, then the folders it must not include, |-separated
set(RULES
  "platform:board|play|progress|shell|services|scenes|app|sim|remind"
  "progress:board"
  "shell:board")
set(broken 0)
foreach(rule IN LISTS RULES)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 from)
  list(GET parts 1 banned_alt)
  file(GLOB_RECURSE files "${ROOT}/src/${from}/*.h" "${ROOT}/src/${from}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${banned_alt})/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel "${ROOT}" "${f}")
      string(STRIP "${line}" line)
      message(SEND_ERROR "${rel}: ${from}/ must not say ${line}")
      math(EXPR broken "${broken} + 1")
    endforeach()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "check_layers: ${broken} include(s) against the layers")
endif()
message(STATUS "check_layers: every include keeps to the layers")

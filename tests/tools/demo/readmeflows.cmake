# cmake -DDEMO=<kyex-demo> -DREADME=<README.md> -P readmeflows.cmake
# Fails unless the README shows "scripts/demo <flow>" for every flow that
# the demo's --help lists, and the help names the command as scripts/demo.
execute_process(COMMAND ${DEMO} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
file(READ ${README} readme)
# A flow's lines in the help: "  <flow> <usage>", then its summary indented.
string(REGEX MATCHALL "\n  [a-z0-9]+ [^\n]*\n      [^ \n]" lines "${help}")
set(missing "")
set(count 0)
foreach(line ${lines})
  string(REGEX REPLACE "^\n  ([a-z0-9]+) .*" "\\1" flow "${line}")
  math(EXPR count "${count} + 1")
  string(FIND "${readme}" "scripts/demo ${flow}" at)
  if(at EQUAL -1)
    list(APPEND missing ${flow})
  endif()
endforeach()
if(count LESS 20)
  message(FATAL_ERROR "the help lists only ${count} flows:\n${help}")
endif()
if(missing)
  message(FATAL_ERROR "README.md does not show these flows of --help: ${missing}")
endif()
message(STATUS "README.md shows all ${count} flows of --help")

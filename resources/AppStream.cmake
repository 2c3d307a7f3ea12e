# AppStream's verdict on a metadata file or an install tree, as strict as appstreamcli --strict:
# every issue above pedantic fails it, save one that only an older AppStream raises. The metadata
# carries the developer block that AppStream 1.0 asks for in place of developer_name; AppStream
# before 1.0 (Debian 12's 0.16) knows no such block, reads past it, and names it an unknown tag.
#
# tegulon_appstream_validate(<validate|validate-tree> <path> <problems var>)
# Sets <problems var> to appstreamcli's report where it fails, empty where it passes.
function(tegulon_appstream_validate command path var)
  execute_process(COMMAND appstreamcli ${command} --no-net --strict --explain ${path}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${var} "" PARENT_SCOPE)
  if(rc EQUAL 0)
    return()
  endif()
  execute_process(COMMAND appstreamcli --version OUTPUT_VARIABLE version)
  string(REGEX MATCH "[0-9]+\\.[0-9.]+" version "${version}")
  # One line per issue, "I: <component>:<line>: <tag> <hint>"; their explanations are indented.
  string(REGEX MATCHALL "(^|\n) *[EWI]: [^\n]*" issues "${out}")
  set(failing "")
  foreach(issue IN LISTS issues)
    if(NOT (version VERSION_LESS 1.0 AND issue MATCHES ": unknown-tag developer$"))
      list(APPEND failing "${issue}")
    endif()
  endforeach()
  if(failing OR NOT issues)
    set(${var} "appstreamcli ${command} ${path} (${rc}, AppStream ${version}):\n${out}" PARENT_SCOPE)
  endif()
endfunction()

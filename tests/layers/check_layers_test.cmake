# The layer check over small trees of its own: each case writes one file that includes one header, and
# the check must refuse it or let it pass. Run with -DCHECK=cmake/check_layers.cmake -DLAYERS=a,b,...
# -DWORK=a scratch folder.
set(cases
    # file                      include                         refused
    "table/a.cpp|<home/dashboard.h>|yes"
    "table/a.cpp|\"../home/dashboard.h\"|yes"
    "table/a.cpp|\"home/dashboard.h\"|yes"
    "table/sub/a.cpp|\"../../home/dashboard.h\"|yes"
    "table/a.cpp|\"table/../home/dashboard.h\"|yes"
    "table/a.cpp|<table_effects/effect.h>|yes"
    "table_effects/a.cpp|\"../home/dashboard.h\"|yes"
    "home/a.cpp|<features/event.h>|yes"
    "features/a.cpp|<devtools/bot.h>|yes"
    "table/a.cpp|\"../engine/object.h\"|no"
    "table/a.cpp|<engine/object.h>|no"
    "table/a.cpp|\"card.h\"|no"
    "table/a.cpp|<vector>|no"
    "table/a.cpp|<nlohmann/json.hpp>|no"
    "table_effects/a.cpp|\"../table/card.h\"|no"
    "features/a.cpp|<home/dashboard.h>|no"
    "devtools/a.cpp|\"../features/event.h\"|no")
set(headers home/dashboard.h engine/object.h table/card.h table_effects/effect.h features/event.h devtools/bot.h)
set(failures "")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 refused)
  math(EXPR n "${n} + 1")
  set(root ${WORK}/case${n})
  file(REMOVE_RECURSE ${root})
  foreach(h IN LISTS headers)
    file(WRITE ${root}/src/${h} "#pragma once\n")
  endforeach()
  file(WRITE ${root}/src/${file} "#include ${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DLAYERS=${LAYERS} -P ${CHECK} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(refused STREQUAL "yes" AND (rc EQUAL 0 OR NOT out MATCHES "src/${file}: .* may not include"))
    string(APPEND failures "\n  src/${file} with #include ${include} passed the check: ${out}")
  elseif(refused STREQUAL "no" AND NOT rc EQUAL 0)
    string(APPEND failures "\n  src/${file} with #include ${include} was refused: ${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The layer check is wrong:${failures}")
endif()

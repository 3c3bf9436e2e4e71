# One library a folder of src/. A folder may include only the folders above it in this list;
# the check runs as part of every build and fails it on an include that goes the wrong way. A layer whose
# folder is empty or absent makes no library until its first source comes.
set(AMBREL_LAYERS
    engine
    platform
    state
    app
    services
    rewards
    table
    level_end
    table_effects
    home
    features
    devtools
    game)

# ambrel_layer(NAME [LIBS ...]): builds src/NAME into the library ambrel_NAME, linked to every layer above it.
# Layers are linked whole: a component that only scene files name registers itself from a file that no
# code refers to, and must not be dropped by the linker.
function(ambrel_layer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(above "")
  foreach(layer IN LISTS AMBREL_LAYERS)
    if(layer STREQUAL name)
      break()
    endif()
    if(TARGET ambrel_${layer})
      list(APPEND above ambrel_${layer})
    endif()
  endforeach()
  if(sources)
    add_library(ambrel_${name} STATIC ${sources})
    target_include_directories(ambrel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(ambrel_${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${above}>" ${ARG_LIBS})
    add_dependencies(ambrel_${name} ambrel_layer_check)
  endif()
endfunction()

string(REPLACE ";" "," AMBREL_LAYERS_TEXT "${AMBREL_LAYERS}")
file(GLOB_RECURSE AMBREL_LAYER_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layer_check.stamp
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DLAYERS="${AMBREL_LAYERS_TEXT}" -P
          ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_check.stamp
  DEPENDS ${AMBREL_LAYER_FILES} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that includes follow the layers")
add_custom_target(ambrel_layer_check DEPENDS ${CMAKE_BINARY_DIR}/layer_check.stamp)

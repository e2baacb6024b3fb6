# Turns the program's own pictures into byte arrays compiled into the core, so
# that the game needs no files beside it besides the ones a player adds.
function(delvaro_embed_assets)
  cmake_parse_arguments(E "" "OUTPUT;SPRITES;TITLE" "LEVELS" ${ARGN})
  set(inputs ${E_LEVELS})
  foreach(f ${E_SPRITES} ${E_TITLE})
    if(EXISTS ${f})
      list(APPEND inputs ${f})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${E_OUTPUT} -DSPRITES=${E_SPRITES} -DTITLE=${E_TITLE}
            "-DLEVELS=${E_LEVELS}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_write.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/embed_write.cmake
    COMMENT "Embedding sprites, title picture and built-in levels"
    VERBATIM)
endfunction()

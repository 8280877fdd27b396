# Runs the sound generator into a scratch folder and checks that its output is byte for byte the
# committed content/sounds, both ways: no sound changed, none missing, none left over.
# -DGENERATOR=<packwarden-sfxgen> -DOUT=<scratch folder> -DCOMMITTED=<content/sounds>
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packwarden-sfxgen failed (${rc})")
endif()

file(GLOB generated RELATIVE "${OUT}" "${OUT}/*.wav")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.wav")
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "the generator writes [${generated}] but content/sounds holds [${committed}]")
endif()
set(drifted "")
foreach(name IN LISTS generated)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND drifted "${name}")
  endif()
endforeach()
if(drifted)
  message(FATAL_ERROR "these sounds differ from the generator's output: ${drifted}; "
    "run packwarden-sfxgen content/sounds and commit the result")
endif()
file(REMOVE_RECURSE "${OUT}")

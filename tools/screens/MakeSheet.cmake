# Plays every tour script (snapshots into WORK/screens/) and makes
# WORK/screens.png of them. Called by the glorp-screens target.
file(GLOB scripts ${SCRIPTS}/*.script)
file(REMOVE_RECURSE ${WORK}/screens)
file(MAKE_DIRECTORY ${WORK}/screens)
set(failed "")
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GLORP_ASSETS=${ASSETS}
            ${PLAYER} ${script}
    WORKING_DIRECTORY ${WORK}
    OUTPUT_FILE ${WORK}/screens/${name}.trace
    ERROR_FILE ${WORK}/screens/${name}.trace
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND failed ${name})
  endif()
endforeach()
file(GLOB shots ${WORK}/screens/*.png)
execute_process(COMMAND ${CMAKE_COMMAND} -E env GLORP_ASSETS=${ASSETS} ${SHEET} ${WORK}/screens.png ${shots}
                RESULT_VARIABLE rc)
if(failed)
  message(FATAL_ERROR "tour scripts failed (see build/screens/<name>.trace): ${failed}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the contact sheet could not be made")
endif()
message(STATUS "every screen: ${WORK}/screens.png")

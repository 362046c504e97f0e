# Runs the level fuzz target for a bounded while: cmake -DFUZZER=... -DCORPUS=...
# -DASSETS=... -DARTIFACTS=... -DSEEDS=a;b -DDICT=... -P run_level_fuzz.cmake
# Inputs it finds go to a scratch corpus made afresh each run (never into the
# seed folders), so every run starts from the seeds alone.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env GLORP_ASSETS=${ASSETS} SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          ${FUZZER} -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -max_len=65536 -dict=${DICT}
          -artifact_prefix=${ARTIFACTS} ${CORPUS} ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the level fuzz target stopped (${result}); the input is in ${ARTIFACTS}")
endif()

# Tests of platform_audio. The sound files they play are written at run time
# (WAV by hand, Ogg Vorbis with libvorbisenc).
glorp_test(platform_audio_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_length_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/audio_backend_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/audio_files.cpp
  LIBS platform_audio vorbisenc vorbis ogg)
# The mixer's own functions (the missing-library test) come through its headers.
target_include_directories(platform_audio_tests PRIVATE
  $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)

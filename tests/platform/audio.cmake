# Tests of platform_audio. The sound files they play are written at run time
# (WAV by hand, Ogg Vorbis with libvorbisenc).
glorp_test(platform_audio_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_length_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/audio_backend_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/audio_files.cpp
  LIBS platform_audio vorbisenc vorbis ogg)

glorp_test(codec_tests
  SOURCES codec_value_test.cpp codec_xml_test.cpp codec_compression_test.cpp codec_utf8_test.cpp
  LIBS platform_codec)

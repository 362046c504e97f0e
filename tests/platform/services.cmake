glorp_test(services_tests
  SOURCES services_game_network_test.cpp services_analytics_test.cpp services_dialogs_test.cpp
          services_text_field_test.cpp
  LIBS platform_services)

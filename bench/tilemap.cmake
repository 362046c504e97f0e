glorp_bench(bench_tilemap_load SOURCES tilemap_load.cpp LIBS tilemap ZLIB::ZLIB pugixml::pugixml platform_system)

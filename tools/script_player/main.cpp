// glorp-script SCRIPT: plays the game headless from a script and prints a trace.

#include "platform/system/Paths.h"
#include "tools/script_player/ScriptPlayer.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    glorp::ScriptPlayer::printHelp(std::cout);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: glorp-script SCRIPT (glorp-script --help lists the commands)\n");
    // A wrong argument count shares exit code 2 with a script that cannot be read or parsed; the
    // message goes to stderr to stay out of the trace on stdout.
    return 2;
  }
  auto text = platform::readFile(argv[1], 4u << 20);
  if (!text) {
    std::fprintf(stderr, "glorp-script: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string error;
  auto lines = glorp::parseScript(*text, error);
  if (!lines) {
    std::fprintf(stderr, "glorp-script: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  int code;
  {
    // The inner block destroys the player before main returns, so code is declared outside it to
    // outlive the player.
    glorp::ScriptPlayer player(glorp::gameHooks(), std::cout);
    code = player.run(*lines);
  }
  return code;
}

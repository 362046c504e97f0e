// Preloaded into a program that bench_start_up starts: at the program's
// first present it writes the monotonic clock (ns) and the renderer's name to
// the descriptor in GLORP_FIRST_PRESENT_FD, then ends the process.

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real) real(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) info.name = "unknown";
  const char* fd = std::getenv("GLORP_FIRST_PRESENT_FD");
  if (fd) dprintf(std::atoi(fd), "%lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, info.name);
  _exit(0);
}

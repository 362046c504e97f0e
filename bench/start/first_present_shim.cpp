// Preloaded into a program that bench_start_up starts: at the program's
// first present it writes the monotonic clock (ns), the renderer's name and
// the framebuffer acceleration hint then in force ("-" when none) to the
// descriptor in GLORP_FIRST_PRESENT_FD, then ends the process.

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Present = void (*)(SDL_Renderer*);

// Looked up before the program starts: a lookup at the present would wait
// for any library another thread of the program is loading then.
Present real = nullptr;
__attribute__((constructor)) void findRealPresent() {
  real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  if (real) real(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) info.name = "unknown";
  const char* framebuffer = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (!framebuffer || !*framebuffer) framebuffer = "-";
  const char* fd = std::getenv("GLORP_FIRST_PRESENT_FD");
  if (fd)
    dprintf(std::atoi(fd), "%lld %s %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, info.name,
            framebuffer);
  _exit(0);
}

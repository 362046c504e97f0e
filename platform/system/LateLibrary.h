#pragma once
// Shared libraries the game loads while it runs (dlopen) instead of having
// the dynamic loader map them before main: each costs start-up time in
// mapping, relocation and constructors, for work the first frame does not
// need. A library is loaded once, by the first thread that asks for it.
//
// preloadLibraries() loads a list of them in order on the start-up thread
// (StartUpThread.h), as its later work: after the first frame. Until the
// preload has passed a library in its list, a thread asking for that library
// starts the later work if it waits yet, and waits for the preload instead of
// loading the library beside it: two loads at once only take turns in the
// dynamic loader, and the preload's order is the order the game needs them in.

#include <string>
#include <vector>

namespace platform {

struct LateLibrary {
  void* handle = nullptr;  // null when it could not be loaded
  std::string error;       // then, why
};

// The library `file` (a soname), loaded local to its users (RTLD_LOCAL) with
// every function bound now; the same answer on every call.
const LateLibrary& lateLibrary(const std::string& file);

// The function `name` of a loaded library, in fn; false (fn null) when the
// library has none.
template <class Fn>
bool bindFunction(const LateLibrary& lib, Fn& fn, const char* name);

// A table of a library's functions, made once its library is loaded:
// bindAll(table, bind) calls bind(table.fn, "name") for each function. The
// table (kept for the run, like the library), or null with one log line of
// `module` when the library cannot be loaded or lacks a function, ending
// with what that means (`without`).
template <class Table, class BindAll>
const Table* loadFunctionTable(const char* file, const char* module, const char* without, BindAll bindAll);

// Loads the files in order on the start-up thread, as later work; nothing
// without one (each loads when it is first asked for).
void preloadLibraries(const std::vector<std::string>& files);

// --- Implementation.
void* lateFunction(const LateLibrary& lib, const char* name);

void logLateLibrary(const char* module, const std::string& line);

template <class Fn>
bool bindFunction(const LateLibrary& lib, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(lateFunction(lib, name));
  return fn != nullptr;
}

template <class Table, class BindAll>
const Table* loadFunctionTable(const char* file, const char* module, const char* without, BindAll bindAll) {
  const LateLibrary& lib = lateLibrary(file);
  if (!lib.handle) {
    logLateLibrary(module, std::string("cannot load ") + file + " (" + lib.error + "); " + without);
    return nullptr;
  }
  auto* table = new Table();
  const char* missing = nullptr;
  auto bind = [&](auto& fn, const char* name) {
    if (!bindFunction(lib, fn, name) && !missing) missing = name;
  };
  bindAll(*table, bind);
  if (missing) {
    delete table;
    logLateLibrary(module, std::string(file) + " has no " + missing + "; " + without);
    return nullptr;
  }
  return table;
}

}  // namespace platform

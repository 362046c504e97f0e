#include "platform/system/LateLibrary.h"

#include "platform/system/Log.h"
#include "platform/system/StartUpThread.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>

namespace platform {

namespace {

struct Entry {
  LateLibrary lib;
  bool done = false;
};

struct Libraries {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, std::unique_ptr<Entry>> entries;  // loaded or being loaded
  std::vector<std::string> preloading;                    // still ahead of the preload
};

Libraries& libraries() {
  static Libraries* const all = new Libraries();  // kept to the end: threads may ask until then
  return *all;
}

// Loads the library of a new entry, without the lock, and tells the waiters.
const LateLibrary& load(Libraries& all, std::unique_lock<std::mutex>& lock, const std::string& file) {
  Entry& e = *all.entries.emplace(file, std::make_unique<Entry>()).first->second;
  lock.unlock();
  LateLibrary loaded;
  loaded.handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!loaded.handle) {
    const char* why = ::dlerror();
    loaded.error = why ? why : "unknown error";
  }
  lock.lock();
  e.lib = std::move(loaded);
  e.done = true;
  all.changed.notify_all();
  return e.lib;
}

}  // namespace

const LateLibrary& lateLibrary(const std::string& file) {
  Libraries& all = libraries();
  std::unique_lock lock(all.mutex);
  for (;;) {
    if (auto it = all.entries.find(file); it != all.entries.end()) {
      all.changed.wait(lock, [&] { return it->second->done; });
      return it->second->lib;
    }
    if (std::find(all.preloading.begin(), all.preloading.end(), file) == all.preloading.end()) break;
    StartUpThread::startLaterWork();  // the preload waits no longer
    all.changed.wait(lock);
  }
  return load(all, lock, file);
}

void logLateLibrary(const char* module, const std::string& line) { platform::log(module, line); }

void* lateFunction(const LateLibrary& lib, const char* name) { return lib.handle ? ::dlsym(lib.handle, name) : nullptr; }

void preloadLibraries(const std::vector<std::string>& files) {
  Libraries& all = libraries();
  std::lock_guard lock(all.mutex);
  for (const std::string& file : files) {
    all.preloading.push_back(file);
    const bool posted = StartUpThread::postLater([file, &all] {
      std::unique_lock held(all.mutex);
      // Off the list and under way in one step: a thread that waited for it
      // now waits for this load.
      if (auto it = std::find(all.preloading.begin(), all.preloading.end(), file); it != all.preloading.end())
        all.preloading.erase(it);
      if (!all.entries.count(file)) load(all, held, file);
    });
    if (!posted) {
      all.preloading.pop_back();
      return;
    }
  }
}

}  // namespace platform

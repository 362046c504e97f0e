/*
 * Runs posted functions one at a time on a single thread, fed from two queues: one served at once,
 * one held back until the later work is started. The constructor publishes its worker in gWorker,
 * where the static methods find it, and the destructor withdraws it before letting it finish.
 * Where both locks are held, gMutex is taken before the worker's own.
 */
#include "platform/system/StartUpThread.h"

#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

namespace platform {

namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> queue;
  std::deque<std::function<void()>> later;  // until laterStarted
  bool laterStarted = false;
  bool ending = false;
  std::thread thread;
};

std::mutex gMutex;           // guards gWorker
Worker* gWorker = nullptr;   // the running start-up thread's, if any

void serve(Worker& w) {
  std::unique_lock lock(w.mutex);
  for (;;) {
    w.posted.wait(lock, [&] { return w.ending || !w.queue.empty(); });
    // Woken with nothing queued means ending is set; work still queued is run first, even after
    // ending.
    if (w.queue.empty()) return;
    std::function<void()> fn = std::move(w.queue.front());
    w.queue.pop_front();
    // Unlocked while fn runs, so other threads can post meanwhile and fn itself may post more
    // work.
    lock.unlock();
    fn();
    lock.lock();
  }
}

bool postTo(std::function<void()> fn, bool later) {
  std::lock_guard lock(gMutex);
  if (!gWorker) return false;
  {
    std::lock_guard queueLock(gWorker->mutex);
    (later && !gWorker->laterStarted ? gWorker->later : gWorker->queue).push_back(std::move(fn));
  }
  gWorker->posted.notify_all();
  return true;
}

void startLater(Worker& w) {
  {
    std::lock_guard lock(w.mutex);
    if (w.laterStarted) return;
    w.laterStarted = true;
    for (auto& fn : w.later) w.queue.push_back(std::move(fn));
    w.later.clear();
  }
  w.posted.notify_all();
}

}  // namespace

StartUpThread::StartUpThread() {
  auto* w = new Worker();
  try {
    w->thread = std::thread([w] { serve(*w); });
  } catch (const std::system_error&) {
    delete w;
    return;
  }
  std::lock_guard lock(gMutex);
  gWorker = w;
}

StartUpThread::~StartUpThread() {
  Worker* w = nullptr;
  {
    std::lock_guard lock(gMutex);
    w = gWorker;
    // Withdrawn first: posts from here on answer false instead of reaching a worker about to be
    // deleted.
    gWorker = nullptr;
  }
  if (!w) return;
  startLater(*w);
  {
    std::lock_guard lock(w->mutex);
    w->ending = true;
  }
  w->posted.notify_all();
  w->thread.join();
  delete w;
}

bool StartUpThread::post(std::function<void()> fn) { return postTo(std::move(fn), false); }

bool StartUpThread::postLater(std::function<void()> fn) { return postTo(std::move(fn), true); }

void StartUpThread::startLaterWork() {
  std::lock_guard lock(gMutex);
  if (gWorker) startLater(*gWorker);
}

std::mutex& sdlSubsystemMutex() {
  static std::mutex m;
  return m;
}

}  // namespace platform

#pragma once
// The start-up thread: one thread, started first thing in main, that runs
// start-up work in the order it is posted while the main thread goes on
// (libraries loaded while the game runs, LateLibrary.h; the audio device).
//
// Background work of the start goes here rather than on threads of its own:
// a thread made while a library is loading waits for the whole load, as a
// new thread's storage is set up under the dynamic loader's lock.

#include <functional>
#include <mutex>

namespace platform {

class StartUpThread {
 public:
  // Starts the thread; it is the one posts go to until this ends. Without a
  // thread (none could start), posts answer false.
  StartUpThread();
  // Runs what is posted to the end, later work included, then joins.
  ~StartUpThread();
  StartUpThread(const StartUpThread&) = delete;
  StartUpThread& operator=(const StartUpThread&) = delete;

  // Runs fn on the start-up thread after what was posted before; false when
  // there is none (the caller does the work another way). Work that runs
  // until its owner ends (the audio device's decoding) holds the thread
  // until then: it is posted last.
  static bool post(std::function<void()> fn);

  // The same for work the first frame does not need (libraries, the audio
  // device): it waits until startLaterWork(), so that it does not slow the
  // first frame down, then runs in order after what was posted before it.
  static bool postLater(std::function<void()> fn);
  // Lets the later work run: once the first frame is shown, or as soon as
  // a thread is about to wait for some of it. Nothing without a start-up
  // thread; once is enough.
  static void startLaterWork();
};

// SDL's subsystems are started and stopped by one thread at a time: the
// audio device opens on the start-up thread while the main thread starts
// the video.
std::mutex& sdlSubsystemMutex();

}  // namespace platform

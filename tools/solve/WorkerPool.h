#pragma once
// The solver's workers: processes forked before any game runs, each with a
// documents folder of its own, that play the plays sent to them one at a
// time and answer their outcomes. Jobs are numbered; whatever order the
// answers come in, the caller sees each job's own outcome, so a search that
// decides by job number is the same for any number of workers.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/solve/PlayRunner.h"

namespace glorp::solve {

class WorkerPool {
 public:
  // Starts `count` workers (at least 1); worker i keeps its documents under
  // root/worker-<i>.
  WorkerPool(int count, RunSetup setup, std::filesystem::path root);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()); }

  // Plays jobs 0 .. count-1 (job(i) makes play i), handing each outcome to
  // done(i, outcome) as it arrives. Job i is started only while i < limit();
  // jobs already started always finish. Returns when none is running.
  void run(size_t count, const std::function<Play(size_t)>& job,
           const std::function<void(size_t, const Outcome&)>& done, const std::function<size_t()>& limit);

  // Plays a whole script in a worker: the script player's exit code, and its
  // failure line when not 0.
  int playScript(const std::string& script, std::string& failure);

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1, fromWorker = -1;
    std::string buffer{};
    long job = -1;  // running job, -1 when idle
  };
  void start(size_t i);
  void stop(Worker& w);
  bool send(Worker& w, const std::string& line);
  // Reads what has arrived; answers each complete line.
  std::vector<std::string> receive(Worker& w, bool& closed);

  RunSetup setup_;
  std::filesystem::path root_;
  std::vector<Worker> workers_;
};

}  // namespace glorp::solve

/*
 * Runs plays in forked processes, so a crash in the game costs one play and not the whole search.
 * Requests and replies are JSON objects, one per line, over a pair of pipes per worker; serve() is
 * the worker's side. run() gives each idle worker a job, polls the busy ones and matches replies
 * to jobs by id, and a closed pipe means the worker died and is replaced. playScript() uses the
 * first worker's same pipes, so it must not be called while run() is active.
 */
#include "tools/solve/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glorp::solve {

namespace {

// A write to a pipe may take only part of the text, so this goes on from where it stopped. False
// means the reader is gone or the write failed.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The worker's life: one request line in, one reply line out, until the
// solver closes its end.
[[noreturn]] void serve(int in, int out, RunSetup setup) {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    size_t nl;
    while ((nl = buffer.find('\n')) == std::string::npos) {
      ssize_t n = ::read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of file is the order to quit. _exit skips the exit handlers and buffered output
      // inherited from the solver.
      if (n <= 0) _exit(0);
      buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string line = buffer.substr(0, nl);
    // Bytes after the newline stay in the buffer as the start of the next request.
    buffer.erase(0, nl + 1);
    // With exceptions off, bad JSON yields a value that is not an object, and the reply goes out
    // with id -1.
    auto request = nlohmann::json::parse(line, nullptr, false);
    nlohmann::json reply = {{"id", -1}};
    if (request.is_object()) {
      reply["id"] = request.value("id", -1L);
      if (auto s = request.find("script"); s != request.end() && s->is_string()) {
        std::string failure;
        reply["code"] = runScript(setup, s->get<std::string>(), failure);
        reply["failure"] = failure;
      } else if (auto p = request.find("play"); p != request.end()) {
        auto play = playFromJson(*p);
        Outcome o;
        if (play) {
          o = runPlay(setup, *play);
        } else {
          o.failure = "unreadable play";
        }
        reply["outcome"] = toJson(o);
      }
    }
    // dump() escapes newlines inside strings, so the one added here is the only one in the message
    // and marks its end.
    if (!writeAll(out, reply.dump() + "\n")) _exit(0);
  }
}

}  // namespace

WorkerPool::WorkerPool(int count, RunSetup setup, std::filesystem::path root)
    : setup_(std::move(setup)), root_(std::move(root)) {
  // Without this, writing to a worker that has died would kill the solver; now the write fails and
  // send() answers false.
  signal(SIGPIPE, SIG_IGN);
  // At least one entry, which playScript() relies on when it takes the front worker.
  workers_.resize(static_cast<size_t>(std::max(1, count)));
  for (size_t i = 0; i < workers_.size(); ++i) start(i);
}

WorkerPool::~WorkerPool() {
  for (Worker& w : workers_) stop(w);
}

void WorkerPool::start(size_t i) {
  Worker& w = workers_[i];
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) {
    std::fprintf(stderr, "glorp-solve: cannot make a pipe: %s\n", std::strerror(errno));
    return;
  }
  // Text still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The game's own log lines would drown the solver's progress.
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 2);
      ::close(devnull);
    }
    ::close(down[1]);
    ::close(up[0]);
    // The child inherits the solver's ends of the other workers' pipes. Kept open here, they would
    // stop those workers from seeing end of file, and stop() would wait for them forever.
    for (Worker& other : workers_) {
      if (other.toWorker >= 0) ::close(other.toWorker);
      if (other.fromWorker >= 0) ::close(other.fromWorker);
    }
    RunSetup mine = setup_;
    // Each worker needs its own folder, since it is emptied before every game; worker 2 uses
    // root/worker-2.
    mine.documents = root_ / ("worker-" + std::to_string(i));
    // Does not return, so the child never runs on into the solver's code.
    serve(down[0], up[1], mine);
  }
  ::close(down[0]);
  ::close(up[1]);
  if (pid < 0) {
    std::fprintf(stderr, "glorp-solve: cannot start a worker: %s\n", std::strerror(errno));
    ::close(down[1]);
    ::close(up[0]);
    return;
  }
  w.pid = pid;
  w.toWorker = down[1];
  w.fromWorker = up[0];
  w.buffer.clear();
  w.job = -1;
}

void WorkerPool::stop(Worker& w) {
  // The pipes must be closed before waitpid, because closing them is what makes the worker exit.
  // One in the middle of a play finishes it first, so this can block for that long.
  if (w.toWorker >= 0) ::close(w.toWorker);
  if (w.fromWorker >= 0) ::close(w.fromWorker);
  w.toWorker = w.fromWorker = -1;
  if (w.pid > 0) {
    int status = 0;
    waitpid(w.pid, &status, 0);
  }
  w.pid = -1;
}

bool WorkerPool::send(Worker& w, const std::string& line) { return w.toWorker >= 0 && writeAll(w.toWorker, line); }

// Does a single read, which blocks if nothing has arrived, so callers poll first. An incomplete
// last line stays in w.buffer until its rest comes.
std::vector<std::string> WorkerPool::receive(Worker& w, bool& closed) {
  std::vector<std::string> lines;
  char chunk[65536];
  ssize_t n = ::read(w.fromWorker, chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return lines;
  if (n <= 0) {
    closed = true;
    return lines;
  }
  w.buffer.append(chunk, static_cast<size_t>(n));
  size_t nl;
  while ((nl = w.buffer.find('\n')) != std::string::npos) {
    lines.push_back(w.buffer.substr(0, nl));
    w.buffer.erase(0, nl + 1);
  }
  return lines;
}

void WorkerPool::run(size_t count, const std::function<Play(size_t)>& job,
                     const std::function<void(size_t, const Outcome&)>& done, const std::function<size_t()>& limit) {
  size_t next = 0;
  auto busy = [&] {
    for (const Worker& w : workers_)
      if (w.job >= 0) return true;
    return false;
  };
  for (;;) {
    for (Worker& w : workers_) {
      // limit() is asked again for each job, because done() may have changed what it answers.
      if (w.job >= 0 || w.pid <= 0 || next >= count || next >= limit()) continue;
      nlohmann::json request = {{"id", next}, {"play", toJson(job(next))}};
      if (!send(w, request.dump() + "\n")) continue;
      // next moves on only after a successful send, so a job that could not be sent is offered to
      // the next idle worker, and job(i) may be called again for the same i.
      w.job = static_cast<long>(next++);
    }
    if (!busy()) {
      bool anyAlive = false;
      for (const Worker& w : workers_) anyAlive |= w.pid > 0;
      // With nothing running, the work is finished if the jobs or the limit are used up, or if no
      // worker is left to take them.
      if (next >= count || next >= limit() || !anyAlive) return;
      continue;
    }
    std::vector<pollfd> fds;
    std::vector<size_t> which;
    for (size_t i = 0; i < workers_.size(); ++i) {
      if (workers_[i].job < 0) continue;
      fds.push_back({workers_[i].fromWorker, POLLIN, 0});
      // Only busy workers are polled, so which[k] leads from a poll entry back to its worker.
      which.push_back(i);
    }
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    for (size_t k = 0; k < fds.size(); ++k) {
      // A worker's death may show as a hang-up without data; the read that follows then sets
      // closed.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = workers_[which[k]];
      bool closed = false;
      for (const std::string& line : receive(w, closed)) {
        auto reply = nlohmann::json::parse(line, nullptr, false);
        long id = reply.is_object() ? reply.value("id", -1L) : -1L;
        if (id != w.job) continue;
        w.job = -1;
        auto o = reply.find("outcome");
        done(static_cast<size_t>(id), o == reply.end() ? Outcome{.failure = "no outcome"} : outcomeFromJson(*o));
      }
      if (closed) {
        // The game crashed on this play: it counts as a failed one, and the
        // worker is started afresh.
        long id = w.job;
        stop(w);
        start(which[k]);
        if (id >= 0) done(static_cast<size_t>(id), Outcome{.failure = "the game crashed on this play"});
      }
    }
  }
}

int WorkerPool::playScript(const std::string& script, std::string& failure) {
  Worker& w = workers_.front();
  if (w.pid <= 0) start(0);
  nlohmann::json request = {{"id", 0}, {"script", script}};
  if (!send(w, request.dump() + "\n")) {
    failure = "the worker is gone";
    return 2;
  }
  for (;;) {
    pollfd fd{w.fromWorker, POLLIN, 0};
    if (poll(&fd, 1, -1) < 0 && errno != EINTR) break;
    bool closed = false;
    for (const std::string& line : receive(w, closed)) {
      auto reply = nlohmann::json::parse(line, nullptr, false);
      if (!reply.is_object()) continue;
      auto f = reply.find("failure");
      failure = f != reply.end() && f->is_string() ? f->get<std::string>() : "";
      auto c = reply.find("code");
      // A reply without a whole-number code, such as one to a request the worker could not read,
      // counts as failure 2.
      return c != reply.end() && c->is_number_integer() ? c->get<int>() : 2;
    }
    if (closed) {
      // Started again so that the pool can still be used after a script that crashes the game.
      stop(w);
      start(0);
      failure = "the game crashed on the script";
      return 2;
    }
  }
  failure = "lost the worker";
  return 2;
}

}  // namespace glorp::solve

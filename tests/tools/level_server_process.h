#pragma once
// glorp-level-server run as its own process on a free loopback port, over a
// scratch folder of levels (two built-in level files under other names, and
// an index that titles one of them).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/game_fixture.h"

extern char** environ;

namespace glorp::test {

inline std::string levelServerBinary() { return std::string(GLORP_BINARY_DIR) + "/glorp-level-server"; }

inline std::string readWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeWhole(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Runs a program to its end (at most 60 s) with its standard input, output
// and error redirected to files; answers its exit status, or -1.
inline int runProgram(const std::vector<std::string>& args, const std::filesystem::path& in,
                      const std::filesystem::path& out, const std::filesystem::path& err) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

class LevelServerProcess {
 public:
  // A folder of levels: "meadow.tmx" (titled "Meadow Toss" by Ann in the
  // index, listed first) and "ramps.tmx" (no entry: listed by file name).
  LevelServerProcess() {
    levels_ = scratch_.path() / "levels";
    std::filesystem::create_directories(levels_);
    const std::filesystem::path builtIn = std::filesystem::path(GLORP_SOURCE_DIR) / "assets/levelobjects";
    std::filesystem::copy_file(builtIn / "W1L2.tmx", levels_ / "ramps.tmx");
    std::filesystem::copy_file(builtIn / "W1L1.tmx", levels_ / "meadow.tmx");
    writeWhole(levels_ / "index.json",
               R"({"levels": [{"file": "meadow.tmx", "name": "Meadow Toss", "author": "Ann"}]})");
  }
  ~LevelServerProcess() { stop(); }
  LevelServerProcess(const LevelServerProcess&) = delete;
  LevelServerProcess& operator=(const LevelServerProcess&) = delete;

  const std::filesystem::path& levels() const { return levels_; }
  std::filesystem::path scratch() const { return scratch_.path(); }
  std::filesystem::path storeFile() const { return levels_ / "glorp-level-server.sqlite"; }
  // What the server wrote to its standard error (its request log).
  std::string log() const { return readWhole(scratch_.path() / "server.err"); }

  // Adds an account, as a level author would (the password on standard input).
  int addAccount(const std::string& email, const std::string& author, const std::string& password) {
    const auto in = scratch_.path() / "password.txt";
    writeWhole(in, password + "\n");
    return runProgram({levelServerBinary(), "--levels", levels_.string(), "--add-account", email, author}, in,
                      scratch_.path() / "account.out", scratch_.path() / "account.err");
  }

  // Starts the server (extra options after the folder's) and waits for its
  // address; false when it does not come within 10 s.
  bool start(const std::vector<std::string>& extra = {}) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    const std::string err = (scratch_.path() / "server.err").string();
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {levelServerBinary(), "--levels", levels_.string(), "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = 0;
      return false;
    }
    // The first line names the address: "... on http://127.0.0.1:PORT/".
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{.fd = fds[0], .events = POLLIN, .revents = 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    const std::string marker = "http://127.0.0.1:";
    const size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    port_ = std::stoi(line.substr(at + marker.size()));
    return port_ > 0;
  }
  // Stops the server with SIGTERM (SIGKILL after 5 s); answers its exit status.
  int stop() {
    if (!pid_) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  ScratchDir scratch_;
  std::filesystem::path levels_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace glorp::test

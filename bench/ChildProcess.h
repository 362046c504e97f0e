#pragma once
// Helpers of the benchmarks that time a program in a process of its own.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glorp::bench {

// Reads the child's end of the pipe until it closes, closes it and waits for
// the child; its wait status goes to `status`, and its resource use (CPU
// time of all its threads) to `usage` when given.
inline std::string readChildOutput(int fd, pid_t pid, int& status, rusage* usage = nullptr) {
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  status = 0;
  if (pid > 0) ::wait4(pid, &status, 0, usage);
  return out;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace glorp::bench

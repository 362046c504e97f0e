// glorp-level-server: shares the level files of a folder with the game's
// community browser, on this machine only (127.0.0.1).

#include "tools/level_server/LevelServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDefaultPort = 8080;

void printHelp(std::ostream& out) {
  out << "usage: glorp-level-server --levels DIR [--port N] [--store FILE] [--basic-auth FILE]\n"
         "       glorp-level-server --levels DIR [--store FILE] --add-account EMAIL AUTHOR < password\n"
         "\n"
         "Shares the level files (*.tmx) of DIR with the game's community browser, on\n"
         "http://127.0.0.1:N/ only. DIR/index.json gives titles, authors and order:\n"
         "  {\"levels\": [{\"file\": \"bridge.tmx\", \"name\": \"The Bridge\", \"author\": \"Ann\"}]}\n"
         "Files without an entry follow, titled by their file name (author \"unknown\").\n"
         "\n"
         "  --levels DIR        the shared folder (required)\n"
         "  --port N            the port, 1 to 65535, or 0 for any free one (default 8080);\n"
         "                      the first line on standard output names the address\n"
         "  --store FILE        the SQLite file for players, accounts, play counts and\n"
         "                      ratings (default DIR/glorp-level-server.sqlite)\n"
         "  --basic-auth FILE   the file's first line, \"user:password\", is the Basic pair\n"
         "                      rating posts must carry: the game build's back-end user\n"
         "                      and password (default: the empty pair, which a build\n"
         "                      without them sends)\n"
         "  --add-account EMAIL AUTHOR\n"
         "                      adds (or updates) an account for the game's login dialog,\n"
         "                      with the password read from the first line of standard\n"
         "                      input, and exits; the \"mine\" tab lists levels whose\n"
         "                      author is AUTHOR\n"
         "  --help              this text\n"
         "\n"
         "Tabs: \"all\" and \"featured\" list every level in index order, \"best\" by rating,\n"
         "\"popular\" by plays, \"new\" newest file first, \"downloads\" what this player\n"
         "downloaded, \"mine\" the signed-in account's levels.\n";
}

// Returns 2, the exit status for bad arguments or input, so that main can report and leave in one
// statement. Failures while running exit with 1.
int usage(const std::string& why) {
  std::cerr << "glorp-level-server: " << why << " (glorp-level-server --help)\n";
  return 2;
}

// The digit check refuses signs and spaces, and the five-character cap keeps stoi within range:
// "99999" converts and is then refused as above 65535, while "0" is accepted and asks for any free
// port.
std::optional<int> portNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int n = std::stoi(text);
  if (n > 65535) return std::nullopt;
  return n;
}

// The first line of a stream, without its line end.
std::string firstLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  // getline drops the "\n" but leaves the "\r" of a file with Windows line ends, which would
  // otherwise become part of a password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glorp::levelserver;
  std::vector<std::string> args(argv + 1, argv + argc);
  ServerDef def;
  def.port = kDefaultPort;
  std::optional<std::string> levels, store, basicFile, email, author;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. A value is taken even when it starts with "--", and a repeated option keeps
    // its last value.
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      printHelp(std::cout);
      return 0;
    } else if (a == "--levels") {
      if (!value(levels)) return usage("--levels needs a folder");
    } else if (a == "--store") {
      if (!value(store)) return usage("--store needs a file");
    } else if (a == "--basic-auth") {
      if (!value(basicFile)) return usage("--basic-auth needs a file");
    } else if (a == "--port") {
      std::optional<std::string> text;
      if (!value(text)) return usage("--port needs a number");
      auto port = portNumber(*text);
      if (!port) return usage("--port takes 0 to 65535, not \"" + *text + "\"");
      def.port = *port;
    } else if (a == "--add-account") {
      // The || runs left to right, so the address is taken first and the author second.
      if (!value(email) || !value(author)) return usage("--add-account needs an address and an author name");
    } else {
      return usage("unknown option \"" + a + "\"");
    }
  }
  if (!levels) return usage("--levels DIR is required");
  def.levels = *levels;
  def.store = store ? std::filesystem::path(*store) : def.levels / "glorp-level-server.sqlite";
  if (basicFile) {
    std::ifstream in(*basicFile);
    const std::string pair = in ? firstLine(in) : std::string();
    const size_t colon = pair.find(':');
    // An unreadable or empty file leaves the stream failed. A line that merely lacks its line end
    // does not, so it is accepted.
    if (!in || colon == std::string::npos) return usage(*basicFile + " holds no \"user:password\" line");
    // The split is at the first colon, so a password may contain more of them: "ann:a:b" gives the
    // user "ann" and the password "a:b".
    def.basicUser = pair.substr(0, colon);
    def.basicPassword = pair.substr(colon + 1);
  }

  // The signals that stop the server are taken by one thread, made before any other.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so blocking before the server exists
  // keeps these signals from ending the process through another thread. They stay pending until
  // sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    LevelServer server(def);
    // Adding an account ends before bind, so it needs no free port and can be done while a server
    // is running on the same store.
    if (email) {
      // With no input the password is empty, which putAccount refuses with a reason.
      const std::string password = firstLine(std::cin);
      std::string error;
      if (!server.store().putAccount(*email, *author, password, error)) return usage(error);
      std::cout << "glorp-level-server: account " << normalEmail(*email) << " (author \"" << *author << "\") saved\n";
      return 0;
    }
    FolderScan scan = server.scanFolder();
    if (!server.bind()) {
      std::cerr << "glorp-level-server: cannot listen on 127.0.0.1 port " << def.port << "\n";
      return 1;
    }
    // Prints the port the server reports rather than def.port, which may be 0. std::endl flushes,
    // so a program reading the address through a pipe gets it at once.
    std::cout << "glorp-level-server: sharing " << scan.levels.size() << " level(s) from "
              << server.folder().dir().string() << " on http://127.0.0.1:" << server.port() << "/" << std::endl;
    // Tells the main thread whether the watcher has already taken its signal. It is set before
    // stop() is called, so when that call is what ends serve(), the main thread sees it as true
    // and sends no second signal.
    std::atomic<bool> signalled{false};
    std::thread watcher([&server, &signalled, stopSignals] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      signalled = true;
      server.stop();
    });
    // Holds the main thread until serving ends, normally through the watcher's stop().
    server.serve();
    // Ended otherwise than by a signal: wake the watcher so it can be joined.
    if (!signalled) pthread_kill(watcher.native_handle(), SIGTERM);
    // The thread refers to server and signalled, so it must end before they go out of scope;
    // destroying a thread that is still joinable would also terminate the program.
    watcher.join();
    std::cerr << "glorp-level-server: stopped\n";
  } catch (const std::exception& e) {
    // Errors thrown during setup, such as a store that cannot be opened, arrive here and become
    // one line and exit status 1.
    std::cerr << "glorp-level-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

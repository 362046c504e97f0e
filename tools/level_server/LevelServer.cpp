/*
 * Answers the game's requests over HTTP on the loopback address and maps each to the level folder
 * and the store. A single POST route chooses between a JSON transaction and a rating form by
 * content type, and both paths return a Reply that is serialised in one place. Levels and hashes
 * come from a fresh folder scan, while ids, counts and players come from the store, joined by file
 * name. Handlers run on several pool threads at once. The calls go in order: construct, bind(),
 * then serve(), which blocks until stop() is called from another thread.
 */
#include "tools/level_server/LevelServer.h"

#include "platform/codec/Base64.h"
#include "tools/level_server/Secrets.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

namespace glorp::levelserver {

namespace {

constexpr int kMaxJsonDepth = 16;
constexpr int kListenQueue = 128;
// A longer text is treated as if it were absent, both in parameters and in the token.
constexpr size_t kMaxParamText = 1024;
const std::set<std::string> kCategories = {"all", "mine", "downloads", "featured", "best", "popular", "new"};

Reply failure(int status, const std::string& why) {
  return Reply{.status = status, .body = {{"success", false}, {"error", why}}};
}

// A whole number from 0 to 2^53, as a JSON number or its decimal text.
std::optional<int64_t> wholeNumber(const platform::Value& v) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n <= (uint64_t(1) << 53)) return static_cast<int64_t>(n);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n >= 0 && n <= (int64_t(1) << 53)) return n;
    return std::nullopt;
  }
  // Accepts 3.0 but not 3.5. NaN fails the range comparisons, so the cast sees only values that
  // fit.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (d >= 0 && d <= 9007199254740992.0 && std::floor(d) == d) return static_cast<int64_t>(d);
    return std::nullopt;
  }
  if (auto text = platform::asText(v)) {
    if (text->empty() || text->size() > 16 || text->find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoll(*text);
  }
  return std::nullopt;
}

// A text parameter of at most kMaxParamText bytes.
std::optional<std::string> textParam(const platform::Value& params, const char* key) {
  const platform::Value* v = platform::find(params, key);
  auto text = v ? platform::asText(*v) : std::nullopt;
  if (!text || text->size() > kMaxParamText) return std::nullopt;
  return text;
}

// The player a request's "user" record names, when its pid and token match.
std::optional<Player> requestPlayer(LevelStore& store, const platform::Value& body) {
  // A missing or mismatched identity is not an error here: the caller simply gets no player, and
  // each endpoint decides what that means.
  const platform::Value* user = platform::find(body, "user");
  if (!user) return std::nullopt;
  const platform::Value* pid = platform::find(*user, "pid");
  const platform::Value* token = platform::find(*user, "ssotoken");
  auto pidNumber = pid ? wholeNumber(*pid) : std::nullopt;
  auto tokenText = token ? platform::asText(*token) : std::nullopt;
  if (!pidNumber || !tokenText || tokenText->size() > kMaxParamText) return std::nullopt;
  return store.player(*pidNumber, *tokenText);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "a%2Bb+c" becomes "a+b c": a bare "+" is a space, while %2B gives 2 * 16 + 11 = 43, the code of
// "+". One malformed escape refuses the whole text.
std::optional<std::string> percentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must exist: in "%4", i is 0 and the size is 2, so it is refused before reading
      // past the end.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One decimal place: a total of 13 from 3 ratings is 4.33, scaled to 43.3, rounded to 43 and
// returned as 4.3. An unrated level gives 0, which avoids the division and places it last in the
// "best" order.
double roundedAverage(const LevelCounts& c) {
  if (c.ratingCount == 0) return 0;
  return std::round(10.0 * static_cast<double>(c.ratingTotal) / static_cast<double>(c.ratingCount)) / 10.0;
}

std::string dumpJson(const platform::Value& v) {
  // Titles come from files: invalid UTF-8 is replaced rather than refused.
  return v.dump(-1, ' ', false, platform::Value::error_handler_t::replace);
}

// Connections handed to a few workers. At most kMaxWaiting wait for one; the
// thread that accepts connections waits for room beyond that, so further
// clients wait in the system's listen queue instead of in memory.
class BoundedPool : public httplib::TaskQueue {
 public:
  // The threads start in the body, when the mutex, queue and flag are already constructed.
  // Starting them in the initialiser of threads_, which is declared first, would let work() touch
  // members that do not exist yet.
  explicit BoundedPool(size_t workers) {
    for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }
  // Relies on shutdown() having joined the threads: destroying a joinable std::thread ends the
  // process. The library calls shutdown() before it deletes the queue.
  ~BoundedPool() override = default;
  BoundedPool(const BoundedPool&) = delete;
  BoundedPool& operator=(const BoundedPool&) = delete;

  void enqueue(std::function<void()> fn) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // The stopping_ test lets a blocked accepting thread out at shutdown even if the queue is
    // still full.
    room_.wait(lock, [this] { return jobs_.size() < kMaxWaiting || stopping_; });
    jobs_.push_back(std::move(fn));
    ready_.notify_one();
  }
  void shutdown() override {
    {
      // The flag changes under the lock so that a worker between testing its condition and going
      // to sleep cannot miss the wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
    // Workers leave only once the queue is empty, so connections already queued are answered
    // before this returns.
    for (auto& t : threads_) t.join();
  }

 private:
  // Counts only jobs no worker has taken: with 4 workers, 4 connections can be in hand while 32
  // wait.
  static constexpr size_t kMaxWaiting = 32;
  void work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) return;  // stopping, and nothing left to answer
        fn = std::move(jobs_.front());
        jobs_.pop_front();
        room_.notify_one();
      }
      // Run outside the lock, or the workers would answer one request at a time.
      fn();
    }
  }

  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
};

}  // namespace

platform::Value userInfo(const Identity& id) { return {{"pid", id.pid}, {"ssotoken", id.ssotoken}}; }

std::optional<std::vector<std::pair<std::string, std::string>>> formFields(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  // The "<=" lets an empty body pass through once and give an empty list, not a failure. After the
  // last field end is body.size(), so start becomes one more and the loop ends.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string field = body.substr(start, end - start);
    // Empty fields, as in "a=1&&b=2", are skipped, but a field without "=" refuses the whole body.
    if (!field.empty()) {
      const size_t eq = field.find('=');
      if (eq == std::string::npos) return std::nullopt;
      // Split first, decode after, so an escaped "&" or "=" stays part of the text. Only the first
      // "=" separates: "a=b=c" gives "a" the value "b=c".
      auto name = percentDecoded(field.substr(0, eq)), value = percentDecoded(field.substr(eq + 1));
      if (!name || !value) return std::nullopt;
      out.emplace_back(std::move(*name), std::move(*value));
    }
    start = end + 1;
  }
  return out;
}

// Members are built in their declared order, so def_ is filled before the folder and the store
// read their paths from it. The handlers below capture this, so the server must stay at one
// address.
LevelServer::LevelServer(ServerDef def)
    : def_(std::move(def)), folder_(def_.levels), store_(def_.store), http_(std::make_unique<httplib::Server>()) {
  auto& s = *http_;
  s.set_payload_max_length(kMaxRequestBytes);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  // One request a connection, so no idle client holds a worker; the wait
  // for that request is as long as any read may take.
  s.set_keep_alive_max_count(1);
  s.set_keep_alive_timeout(5);
  // Out-of-range settings are pulled in, not refused: 0 becomes 1 and 100 becomes 16.
  const int threads = std::clamp(def_.threads, 1, 16);
  // The library calls this when it starts listening and takes ownership of the pointer.
  s.new_task_queue = [threads] { return new BoundedPool(static_cast<size_t>(threads)); };

  s.Post("/tarnix_server", [this](const httplib::Request& req, httplib::Response& res) {
    // Everything after the first "?" is the endpoint name, taken from the raw target and not
    // parsed as key and value pairs.
    const size_t q = req.target.find('?');
    const std::string endpoint = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    Reply reply;
    // A prefix test, so "application/json; charset=utf-8" counts too. The content type is looked
    // at first because "level.getAllLevels" names both the listing and the rating post.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) == 0)
      reply = transaction(endpoint, req.body);
    else if (endpoint == "level.getAllLevels")
      reply = ratingPost(req.body, req.get_header_value("Authorization"));
    else
      reply = failure(400, "a transaction is sent as application/json");
    res.status = reply.status;
    res.set_content(dumpJson(reply.body), "application/json");
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library calls this for its own errors and also for error replies set by the route above;
    // those already have a JSON body, which must not be overwritten.
    if (!res.body.empty()) return;
    const std::string why = res.status == 413   ? "the request is larger than 64 KB"
                            : res.status == 404 ? "nothing here: the server answers POST /tarnix_server?<endpoint>"
                                                : "HTTP " + std::to_string(res.status);
    res.set_content(dumpJson({{"success", false}, {"error", why}}), "application/json");
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The exception's text goes to the log only; the client is told just "internal error".
    std::cerr << "glorp-level-server: internal error: " << what << "\n";
    res.status = 500;
    res.set_content(dumpJson({{"success", false}, {"error", "internal error"}}), "application/json");
  });
  // One line a request: never its body or headers (they carry passwords and tokens).
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method.empty() ? "(unreadable request)" : req.method + " " + req.path;
    if (const size_t q = req.target.find('?'); !req.method.empty() && q != std::string::npos && req.target.size() - q < 40)
      line += req.target.substr(q);
    line += " " + std::to_string(res.status) + "\n";
    // Whole lines: requests are answered on several threads.
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
  });
}

// Defined here because the header only forward declares httplib::Server, and unique_ptr needs the
// full type to delete it.
LevelServer::~LevelServer() = default;

namespace {

// The HTTP library listens with a queue of 5 connections, which a burst of
// clients overflows (the kernel then drops their handshakes and some fail).
// Listening again on the same socket only lengthens its queue.
void lengthenListenQueue(int port) {
  std::error_code ec;
  // Linux lists the process's open descriptors here as numbers; this finds the socket without
  // access to the library's internals.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int n = 0;
    try {
      n = std::stoi(fd.path().filename().string());
    } catch (...) {
      continue;
    }
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_in address{};
    socklen_t addressSize = sizeof address;
    // Descriptors that are not sockets fail the call, and connected sockets report that they are
    // not listening; both are passed over.
    if (getsockopt(n, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    if (getsockname(n, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0 || address.sin_family != AF_INET ||
        ntohs(address.sin_port) != port)
      continue;
    // The kernel may cap the length at its own system limit.
    listen(n, kListenQueue);
  }
}

}  // namespace

bool LevelServer::bind() {
  // Loopback only: the server is for this machine.
  if (def_.port == 0) {
    // The system picks the port here, so callers learn it from port().
    port_ = http_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!http_->bind_to_port("127.0.0.1", def_.port)) return false;
    port_ = def_.port;
  }
  // Works only after a successful bind, when the library's socket is already listening. Clients
  // can connect from then on and wait in the queue until serve() accepts them.
  lengthenListenQueue(port_);
  return true;
}

void LevelServer::serve() { http_->listen_after_bind(); }

// Waits up to 2000 sleeps of 1 ms, so about two seconds at least if serve() never begins; after
// that it goes ahead anyway.
void LevelServer::stop() {
  // A stop before the listening loop has begun would be lost: wait for it (bounded).
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_->stop();
}

FolderScan LevelServer::scanFolder() {
  FolderScan scan = folder_.scan();
  // What the folder refuses is said once, and again only when it changes.
  std::lock_guard<std::mutex> lock(refusedMutex_);
  // The comparison and the update share one lock, so two requests scanning together do not both
  // print the same change. Any difference prints the whole list again, not just the new lines.
  if (scan.refused != refused_)
    for (const auto& r : scan.refused) std::cerr << "glorp-level-server: " << r << "\n";
  refused_ = scan.refused;
  return scan;
}

Reply LevelServer::transaction(const std::string& endpoint, const std::string& body) {
  auto doc = platform::parseJson(body, kMaxJsonDepth);
  if (!doc || !doc->is_object()) return failure(400, "the body is not a JSON record");
  const platform::Value* paramsMember = platform::find(*doc, "params");
  if (paramsMember && !paramsMember->is_object()) return failure(400, "\"params\" is not a record");
  // Missing "params" act as an empty record, so the endpoints report the particular member they
  // lack.
  const platform::Value params = paramsMember ? *paramsMember : platform::Value::object();
  const std::optional<Player> player = requestPlayer(store_, *doc);

  if (endpoint == "requestpid") return newIdentity();
  if (endpoint == "verifysso") return verify(player);
  if (endpoint == "login") return login(params, player);
  if (endpoint == "level.getAllLevels") return listing(params, player);
  if (endpoint == "level.getLevelById") return download(params, player);
  return failure(400, "no endpoint \"" + clipUtf8(endpoint, 40) + "\"");
}

Reply LevelServer::newIdentity() {
  auto id = store_.newPlayer();
  // No identity from the store is answered as 503, a state of the server and not a fault in the
  // request.
  if (!id) return failure(503, "the server holds as many players as it keeps");
  return Reply{.body = {{"success", true}, {"userInfo", userInfo(*id)}}};
}

Reply LevelServer::verify(const std::optional<Player>& player) {
  // A good identity stays as it is (the reply leaves it out); any other gets a new one.
  if (player) return Reply{.body = {{"success", true}}};
  return newIdentity();
}

Reply LevelServer::login(const platform::Value& params, const std::optional<Player>& player) {
  auto email = textParam(params, "email"), pass = textParam(params, "pass");
  if (!email || !pass) return failure(400, "login takes the texts \"email\" and \"pass\"");
  auto id = store_.signIn(*email, *pass, player ? std::optional<int64_t>(player->pid) : std::nullopt);
  // A refused sign-in is an ordinary answer with status 200; only missing or overlong texts are
  // malformed and get 400.
  if (!id) return Reply{.body = {{"success", false}}};
  return Reply{.body = {{"success", true}, {"userInfo", userInfo(*id)}}};
}

Reply LevelServer::listing(const platform::Value& params, const std::optional<Player>& player) {
  auto category = textParam(params, "category");
  if (!category || !kCategories.count(*category))
    return failure(400, "\"category\" is one of all, mine, downloads, featured, best, popular, new");
  FolderScan scan = scanFolder();
  std::vector<std::string> files;
  for (const auto& l : scan.levels) files.push_back(l.file);
  std::map<std::string, LevelCounts> counts = store_.levels(files);

  struct Listed {
    // Points into scan.levels, so scan must outlive the list and its vector must not change
    // meanwhile.
    const LevelFile* file;
    LevelCounts counts;
  };
  std::vector<Listed> listed;
  for (const auto& l : scan.levels) listed.push_back({&l, counts[l.file]});

  // The sorts are stable, so ties keep the folder's order. Levels averaging 4.26 and 4.34 both
  // round to 4.3 and count as tied. "all" and "featured" have no branch and keep the folder's
  // order.
  if (*category == "best") {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return roundedAverage(a.counts) > roundedAverage(b.counts); });
  } else if (*category == "popular") {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.counts.plays > b.counts.plays; });
  } else if (*category == "new") {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.file->modified > b.file->modified; });
  } else if (*category == "downloads") {
    // Follows the order the store returns. Levels no longer in the folder find no match and drop
    // out, and without a player the list is empty.
    std::vector<Listed> mine;
    if (player)
      for (int64_t id : store_.downloadsOf(player->pid))
        for (const auto& l : listed)
          if (l.counts.id == id) mine.push_back(l);
    listed = std::move(mine);
  } else if (*category == "mine") {
    // Needs a player who is signed in to an account; without an author name every level is erased
    // and the reply is an empty list.
    std::optional<std::string> author = player && player->account ? store_.authorOf(*player->account) : std::nullopt;
    std::erase_if(listed, [&](const Listed& l) { return !author || l.file->author != *author; });
  }

  platform::Value contents = platform::Value::array();
  for (const auto& l : listed)
    contents.push_back({{"id", l.counts.id},
                        {"name", l.file->name},
                        {"author", l.file->author},
                        {"path", l.file->file},
                        {"md5", l.file->md5},
                        // A rating post names no player, so none is known to have rated.
                        {"rated", false},
                        {"rating", roundedAverage(l.counts)},
                        {"playCount", l.counts.plays}});
  return Reply{.body = {{"success", true}, {"contents", std::move(contents)}}};
}

Reply LevelServer::download(const platform::Value& params, const std::optional<Player>& player) {
  const platform::Value* idMember = platform::find(params, "levelId");
  auto id = idMember ? wholeNumber(*idMember) : std::nullopt;
  if (!id) return failure(400, "\"levelId\" is not a level id (a whole number)");
  auto file = store_.fileOf(*id);
  // The file is resolved and read again by name, so one removed or grown past the cap since the
  // listing gives "no level".
  auto text = file ? folder_.read(*file) : std::nullopt;
  if (!text) return Reply{.body = {{"success", false}, {"error", "no level " + std::to_string(*id)}}};
  // Counted only once the text is in hand, so failed downloads add no play. A request without a
  // valid player still reaches this, with no pid.
  store_.countPlay(*id, player ? std::optional<int64_t>(player->pid) : std::nullopt);
  return Reply{.body = {{"success", true}, {"levelData", {{"id", *id}, {"levelData", std::move(*text)}}}}};
}

Reply LevelServer::ratingPost(const std::string& body, const std::string& authorization) {
  const std::string kBasic = "Basic ";
  const bool authorised = authorization.rfind(kBasic, 0) == 0 &&
                          sameText(platform::decodeBase64(authorization.substr(kBasic.size())),
                                   def_.basicUser + ":" + def_.basicPassword);
  // Decided before the body is parsed, so a post without the right pair gets 401 whatever it
  // contains.
  if (!authorised) return failure(401, "the back end's Basic authorisation is missing or wrong");
  auto fields = formFields(body);
  if (!fields) return failure(400, "the body is not a form");
  std::optional<int> rating;
  std::optional<std::string> hash;
  for (const auto& [name, value] : *fields) {
    // Exactly one digit: "5" gives 5, while "0", "10" and "4.5" are passed over and leave rating
    // as it was. When a field is repeated, the last accepted value counts.
    if (name == "rating" && value.size() == 1 && value[0] >= '1' && value[0] <= '5') rating = value[0] - '0';
    if (name == "hash") hash = value;
  }
  if (!rating || !hash) return failure(400, "a rating post takes \"rating\" (1 to 5) and \"hash\"");
  // Hashes are compared with the files as they are now, so a rating for a level edited since its
  // download finds no match. Files with identical bytes share a hash, and the first in scan order
  // gets the rating.
  FolderScan scan = scanFolder();
  auto level = std::find_if(scan.levels.begin(), scan.levels.end(),
                            [&](const LevelFile& l) { return !hash->empty() && l.md5 == *hash; });
  if (level == scan.levels.end()) return failure(404, "no shared level has this hash");
  const LevelCounts counts = store_.levels({level->file})[level->file];
  store_.rate(counts.id, *rating);
  // The new average is worked out from the counts read before rate(), without asking the store
  // again: 13 from 3 ratings plus a 5 gives 18 / 4 = 4.5.
  LevelCounts after = counts;
  after.ratingTotal += *rating;
  ++after.ratingCount;
  return Reply{.body = {{"success", true}, {"rating", roundedAverage(after)}}};
}

}  // namespace glorp::levelserver

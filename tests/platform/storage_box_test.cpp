/*
 * Exercises a store of JSON values kept in an SQLite file, from plain round trips to files it
 * cannot read. A StorageBox reads its file when it is made, keeps changes in memory and writes
 * them in save(), so the tests save with one box and look at the result through a second one on
 * the same file. A damaged file stays as it is until the next save, which first puts a copy of it
 * aside. Storage gives out boxes by name from one directory and returns the same box for a
 * repeated name.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>

#include "platform/storage/Storage.h"
#include "platform/system/StartUpThread.h"
#include "storage_test_dir.h"

using nlohmann::json;
using platform::Storage;
using platform::StorageBox;

namespace {

// Same JSON type at every level and the same text.
bool sameTyped(const json& a, const json& b) {
  // The library's own == takes 3 and 3.0 as equal, and signed and unsigned numbers too, so types
  // are compared first at every level.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      // With equal sizes, finding each key of a in b proves that both hold the same keys.
      auto other = b.find(it.key());
      if (other == b.end() || !sameTyped(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameTyped(a.at(i), b.at(i))) return false;
    return true;
  }
  // Only plain values get here. dump() throws on text that is not UTF-8, which the round trip
  // cases do not contain.
  return a.dump() == b.dump();
}

std::string readBytes(const std::filesystem::path& p) {
  // Binary, because the bytes are compared exactly. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  // Replaces whatever the file held before.
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

unsigned modeOf(const std::filesystem::path& p) {
  // Zeroed first, so a missing file gives mode 0 and fails the comparison.
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Returns void because the ASSERT macros need it. A failed one ends this helper, not the test that
// called it. One call may run several statements.
void runSql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct RoundTripCase {
  const char* name;
  std::string key;
  json value;
};

// Chosen where a value could change type on its way through text: "3" and "true" must stay
// strings, and 3.0 must not come back as 3. Keys have to be distinct, as the test compares the
// number of items with the number of cases.
std::vector<RoundTripCase> roundTripCases() {
  return {
      {"true", "isMusicOn", true},
      {"false", "isSoundOn", false},
      {"whole", "version", 3},
      {"zero", "inventory_redo", 0},
      {"negative whole", "inventory_coin", -1},
      {"largest whole", "big", std::numeric_limits<int64_t>::max()},
      {"smallest whole", "small", std::numeric_limits<int64_t>::min()},
      {"fraction", "lastStartScale", 2.5},
      {"tenth", "tenth", 0.1},
      {"huge fraction", "huge", 1e300},
      {"whole-valued fraction", "threePointZero", 3.0},
      {"empty text", "empty", ""},
      {"quotes and backslashes", "quoted", "it's \"quoted\" \\ ''"},
      {"line breaks and tabs", "lines", "one\ntwo\r\n\tthree"},
      {"unicode text", "unicode", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
      {"text of digits", "digits", "3"},
      {"text true", "textTrue", "true"},
      {"text null", "textNull", "null"},
      {"identity record", "userInfo", json{{"pid", "p-123"}, {"ssotoken", "tok'en\"=&"}}},
      {"list", "list", json::array({1, 2.5, "a", false, json{{"k", json::array({true})}}})},
      {"empty record", "emptyRecord", json::object()},
      {"SQL in the key", "a'; DROP TABLE items; --", "still here"},
      {"unicode key", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", 7},
      {"empty key", "", 1},
      {"progress key", "world_1_2_score", 12345},
  };
}

}  // namespace

TEST(StorageBox, ValuesKeepTheirTypeAcrossSaveAndReopen) {
  ScratchDir dir;
  auto cases = roundTripCases();
  {
    // Lives in its own block, so that it is gone before the second Storage opens and the values
    // can only come from the file.
    Storage storage(dir.path());
    StorageBox* box = storage.loadBox("settings");
    ASSERT_NE(box, nullptr);
    for (const auto& c : cases) box->store(c.key, c.value);
    ASSERT_TRUE(box->save());
  }
  Storage again(dir.path());
  StorageBox* box = again.loadBox("settings");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->wasUnreadable());
  EXPECT_EQ(box->items().size(), cases.size());
  for (const auto& c : cases) {
    json back = box->retrieve(c.key);
    EXPECT_TRUE(sameTyped(back, c.value)) << c.name << ": stored " << c.value.dump() << " (" << c.value.type_name()
                                          << "), read " << back.dump() << " (" << back.type_name() << ")";
  }
  EXPECT_TRUE(box->retrieve("version").is_number_integer());
  EXPECT_TRUE(box->retrieve("threePointZero").is_number_float());
}

TEST(StorageBox, ChangesReachTheFileOnlyWhenSaved) {
  ScratchDir dir;
  // Reads the file afresh at each call. The auto return type copies the items before the temporary
  // box is destroyed.
  auto reopen = [&] { return StorageBox(dir.path() / "settings.db").items(); };
  StorageBox box(dir.path() / "settings.db");
  box.store("a", 1);
  box.store("b", "two");
  ASSERT_TRUE(box.save());

  box.remove("a");
  box.store("c", true);
  box.store("b", json());  // storing nothing removes the key
  // The file still holds "a" and "b" from the first save, while the box in memory is already down
  // to "c".
  EXPECT_EQ(reopen().size(), 2u);
  EXPECT_TRUE(box.retrieve("b").is_null());
  EXPECT_TRUE(box.retrieve("never").is_null());
  // A missing key gives a null value from retrieve() but a null pointer from find().
  EXPECT_EQ(box.find("never"), nullptr);

  ASSERT_TRUE(box.save());
  auto saved = reopen();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.begin()->first, "c");

  box.clear();
  EXPECT_TRUE(box.items().empty());
  // clear() has emptied only the memory; "c" remains in the file until the save below.
  EXPECT_EQ(reopen().size(), 1u);
  ASSERT_TRUE(box.save());
  EXPECT_TRUE(reopen().empty());
}

TEST(StorageBox, TextsThatAreNotUtf8DoNotStopTheSave) {
  ScratchDir dir;
  StorageBox box(dir.path() / "settings.db");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it. The JSON library throws by default when it writes such bytes, and one bad
  // text must not keep "good" from being saved.
  box.store("bad", std::string("a\xFF\xFE" "b"));
  box.store("good", 5);
  ASSERT_TRUE(box.save());
  StorageBox back(dir.path() / "settings.db");
  EXPECT_EQ(back.retrieve("good"), json(5));
  // Only the type is checked: the exact characters of a text that is not UTF-8 are not promised.
  ASSERT_TRUE(back.retrieve("bad").is_string());
}

TEST(Storage, BoxesByName) {
  ScratchDir dir;
  Storage storage(dir.path());
  StorageBox* settings = storage.loadBox("settings");
  ASSERT_NE(settings, nullptr);
  settings->store("kept", 1);
  EXPECT_EQ(storage.loadBox("settings"), settings);  // the same box, unsaved changes included
  EXPECT_EQ(storage.loadBox("settings")->retrieve("kept"), json(1));
  EXPECT_NE(storage.loadBox("other-box_2"), settings);
  EXPECT_EQ(settings->file(), dir.path() / "settings.db");

  // A name becomes part of a file path, so separators, dots, spaces, an embedded NUL and the empty
  // name are refused. The length 3 is given because the NUL would otherwise end the string after
  // "x". The limit is 64 characters: 65 fails here and 64 passes below.
  for (std::string bad : {std::string(""), std::string("../settings"), std::string("a/b"), std::string("a.b"),
                          std::string("/etc/passwd"), std::string("x\0y", 3), std::string(65, 'a'), std::string("a b")})
    EXPECT_EQ(storage.loadBox(bad), nullptr) << bad;
  EXPECT_NE(storage.loadBox(std::string(64, 'a')), nullptr);
}

// A box read ahead on the start-up thread is what its first load gives, as
// long as the file is unchanged; a save made to the file in between (another
// game that was still running) wins over the read ahead.
TEST(Storage, APreloadedBoxIsTakenOnlyWhileTheFileIsUnchanged) {
  ScratchDir dir;
  // Writes through a box of its own, so a Storage does not learn of the change from its own
  // objects, just as with another running program.
  auto saveBox = [&](int coins) {
    StorageBox box(dir.path() / "settings.db");
    box.store("coins", coins);
    ASSERT_TRUE(box.save());
  };
  saveBox(5);
  {
    platform::StartUpThread thread;
    Storage::preloadBox(dir.path(), "settings");
    Storage storage(dir.path());
    EXPECT_EQ(storage.loadBox("settings")->retrieve("coins"), json(5));
  }
  {
    platform::StartUpThread thread;
    Storage::preloadBox(dir.path(), "settings");
    // The preload is surely done before the file changes.
    std::promise<void> done;
    // Relies on the thread doing its jobs in the order they were posted: once this one has run,
    // the preload before it is finished.
    ASSERT_TRUE(platform::StartUpThread::post([&] { done.set_value(); }));
    done.get_future().wait();
    saveBox(7);
    Storage storage(dir.path());
    // The preload read 5 and the file now says 7, so 7 shows that the outdated box was dropped and
    // the file read again.
    EXPECT_EQ(storage.loadBox("settings")->retrieve("coins"), json(7));
  }
  // Without a start-up thread there is no preload, and the load reads.
  Storage::preloadBox(dir.path(), "settings");
  saveBox(9);
  Storage storage(dir.path());
  EXPECT_EQ(storage.loadBox("settings")->retrieve("coins"), json(9));
}

TEST(StorageBox, FileIsOwnerOnly) {
  ScratchDir dir;
  auto docs = dir.path() / "data" / "glorp-zida";
  // Two levels of this path do not exist yet. The first save creates both, and each must be open
  // to its owner only.
  StorageBox box(docs / "settings.db");
  EXPECT_FALSE(std::filesystem::exists(docs)) << "loading creates nothing";
  box.store("x", 1);
  ASSERT_TRUE(box.save());
  EXPECT_EQ(modeOf(docs), 0700u);
  EXPECT_EQ(modeOf(dir.path() / "data"), 0700u);
  EXPECT_EQ(modeOf(docs / "settings.db"), 0600u);

  ::chmod((docs / "settings.db").c_str(), 0644);
  // Nothing was changed in the box since the last save, yet saving still brings the mode back to
  // 0600.
  ASSERT_TRUE(box.save());
  EXPECT_EQ(modeOf(docs / "settings.db"), 0600u);
}

// Each case makes a file that is not a readable box.
struct UnreadableCase {
  const char* name;
  // Gets the path of a file that does not exist yet and has to create it.
  std::function<void(const std::filesystem::path&)> make;
};

TEST(StorageBox, UnreadableFileStartsEmptyAndIsSetAsideOnSave) {
  // The header case gives its length, 18, because the text contains a NUL: 16 bytes of signature
  // and two more. The last case is a working SQLite database, but without the table of items, and
  // that counts as unreadable too.
  std::vector<UnreadableCase> cases = {
      {"garbage", [](const auto& f) { writeBytes(f, "this is not a database at all, just some words\n"); }},
      {"truncated header", [](const auto& f) { writeBytes(f, std::string("SQLite format 3\0\x10\x00", 18) + "junk"); }},
      {"another program's database",
       [](const auto& f) { runSql(f, "CREATE TABLE scores(who TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto file = dir.path() / "settings.db";
    c.make(file);
    // Kept to prove that neither loading nor store() touches the file, and that the copy made by
    // save() is exact.
    std::string original = readBytes(file);

    StorageBox box(file);
    EXPECT_TRUE(box.wasUnreadable());
    EXPECT_TRUE(box.items().empty());
    box.store("version", 3);
    EXPECT_EQ(readBytes(file), original) << "the bad file is untouched until the next save";
    EXPECT_TRUE(box.setAsideCopies().empty());

    ASSERT_TRUE(box.save());
    // The save has replaced the bad file with a good one, so the same box no longer counts as
    // unreadable.
    EXPECT_FALSE(box.wasUnreadable());
    auto copies = box.setAsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], box.lastSetAside());
    EXPECT_TRUE(copies[0].filename().string().starts_with("settings.corrupt-"));
    EXPECT_EQ(readBytes(copies[0]), original);
    StorageBox back(file);
    EXPECT_FALSE(back.wasUnreadable());
    EXPECT_EQ(back.retrieve("version"), json(3));
    EXPECT_EQ(back.items().size(), 1u);
  }
}

TEST(StorageBox, AnUnreadableRowCostsThatRowOnly) {
  ScratchDir dir;
  auto file = dir.path() / "settings.db";
  // Values are stored as JSON text: '777' reads as the number 777 and 'true' as a boolean, while
  // '{not json' and 'tru' do not parse. The extra table must not make the box unreadable.
  runSql(file,
         "CREATE TABLE items(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
         "INSERT INTO items VALUES('inventory_coin', '777'), ('world_1_1_score', '2500'), ('bad', '{not json'),"
         "('alsoBad', 'tru'), ('world_1_1_A_objective', 'true');"
         "CREATE TABLE other(x);");
  // A row whose value is not text (written by something other than the game).
  runSql(file, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, 'value TEXT NOT NULL', 'value')"
               " WHERE name='items'; PRAGMA writable_schema=OFF;");
  // A separate call, so a new connection reads the table definition just rewritten.
  runSql(file, "INSERT INTO items VALUES('blob', x'0102');");
  // Taken after the last SQL statement, since the copy set aside is compared with it byte for
  // byte.
  std::string original = readBytes(file);

  StorageBox box(file);
  EXPECT_FALSE(box.wasUnreadable());
  EXPECT_TRUE(box.hadDamagedRows());
  EXPECT_EQ(box.retrieve("inventory_coin"), json(777));
  EXPECT_EQ(box.retrieve("world_1_1_score"), json(2500));
  EXPECT_EQ(box.retrieve("world_1_1_A_objective"), json(true));
  // Six rows went in and three are dropped. A damaged row is reported by its key and does not
  // touch the others.
  EXPECT_EQ(box.items().size(), 3u);
  std::vector<std::string> dropped = box.droppedKeys();
  // Sorted so that the test does not depend on the order in which the rows are read.
  std::sort(dropped.begin(), dropped.end());
  EXPECT_EQ(dropped, (std::vector<std::string>{"alsoBad", "bad", "blob"}));
  EXPECT_TRUE(box.setAsideCopies().empty()) << "nothing is written before the next save";

  box.store("isMusicOn", false);
  ASSERT_TRUE(box.save());
  EXPECT_FALSE(box.hadDamagedRows());
  auto copies = box.setAsideCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readBytes(copies[0]), original) << "the damaged file is copied aside whole";
  EXPECT_EQ(modeOf(copies[0]), 0600u);

  StorageBox back(file);
  EXPECT_FALSE(back.hadDamagedRows());
  EXPECT_EQ(back.retrieve("inventory_coin"), json(777));
  EXPECT_EQ(back.retrieve("isMusicOn"), json(false));
  // The three rows that could be read plus "isMusicOn". The dropped ones survive only in the copy.
  EXPECT_EQ(back.items().size(), 4u);

  ASSERT_TRUE(back.save());
  EXPECT_EQ(back.setAsideCopies().size(), 1u) << "a healthy box sets nothing aside";
}

TEST(StorageBox, SetAsideCopiesAreNeverOverwrittenAndTheOldestIsKept) {
  ScratchDir dir;
  auto file = dir.path() / "settings.db";
  // A copy without a dash and suffix in its name is counted too, and as the oldest.
  writeBytes(dir.path() / "settings.corrupt", "from an older version");
  std::vector<std::string> incidents;
  // Every round spoils the file again, and the save then sets the text of that round aside under a
  // name not yet taken.
  for (int i = 1; i <= 7; ++i) {
    incidents.push_back("incident " + std::to_string(i) + ": not a database");
    writeBytes(file, incidents.back());
    StorageBox box(file);
    ASSERT_TRUE(box.wasUnreadable());
    ASSERT_TRUE(box.save());
  }
  StorageBox box(file);
  auto copies = box.setAsideCopies();
  // Eight copies were made, this loop's seven and the older one, but only five are kept.
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(copies[0].filename(), "settings.corrupt");
  EXPECT_EQ(readBytes(copies[0]), "from an older version");
  // The copies after the first are the latest four: copies[1] matches incidents[3], which is
  // "incident 4", and copies[4] matches "incident 7". Incidents 1 to 3 were removed, so room is
  // made from the middle and not by giving up the oldest.
  for (size_t i = 1; i < copies.size(); ++i) EXPECT_EQ(readBytes(copies[i]), incidents[i + 2]);
}

TEST(StorageBox, RightsAreNarrowedButNeverWidened) {
  ScratchDir dir;
  auto file = dir.path() / "settings.db";
  StorageBox box(file);
  box.store("inventory_coin", 5);
  ASSERT_TRUE(box.save());

  ::chmod(file.c_str(), 0640);
  // 0640 loses the group's right to read. Saving takes rights away in this way but must not add
  // any, as the 0400 case below shows.
  ASSERT_TRUE(box.save());
  EXPECT_EQ(modeOf(file), 0600u);

  ::chmod(file.c_str(), 0400);
  std::string before = readBytes(file);
  // This change stays in memory: the refused save leaves both the mode and the bytes of the file
  // as they were.
  box.store("inventory_coin", 6);
  EXPECT_FALSE(box.save()) << "a box its owner made read-only is not written";
  EXPECT_EQ(modeOf(file), 0400u);
  EXPECT_EQ(readBytes(file), before);
  ::chmod(file.c_str(), 0600);
}

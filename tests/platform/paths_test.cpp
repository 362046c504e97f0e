#include "platform/system/Paths.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, TheResolverKeepsNamesInsideTheirRoot) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"levelobjects/W1L1.tmx", true}, {"a/./b.png", true},       {"a/b/../c.png", false},  {"../etc/passwd", false},
      {"/etc/passwd", false},          {"a\\b.png", false},       {"", false},              {"C:/x.png", false},
      {"..", false},                   {"a/..", false},           {".", false},             {"sprites/OLLY_ROLL.xml", true},
  };
  for (auto c : cases) {
    auto r = resolveSafe("/game/assets", c.name);
    EXPECT_EQ(r.has_value(), c.ok) << c.name;
    if (r) {
      EXPECT_EQ(r->string().rfind("/game/assets/", 0), 0u) << c.name;
    }
  }
  std::string withNul("a\0b", 3);
  EXPECT_FALSE(resolveSafe("/game/assets", withNul));
}

// The resolved path is the normal form of root / name, whatever shape the
// root has.
TEST(Paths, TheResolvedPathIsNormal) {
  struct Case {
    const char* root;
    const char* name;
    const char* path;
  } cases[] = {
      {"/game/assets", "audiofx/fly.ogg", "/game/assets/audiofx/fly.ogg"},
      {"assets", "fly.ogg", "assets/fly.ogg"},
      {"/game/assets", "a/./b.png", "/game/assets/a/b.png"},
      {"/game/assets", "a//b.png", "/game/assets/a/b.png"},
      {"/game/./assets", "a/b.png", "/game/assets/a/b.png"},
      {"/game/x/../assets", "a/b.png", "/game/assets/a/b.png"},
      {"/game/assets/", "a/b.png", "/game/assets/a/b.png"},
      {"/", "a/b.png", "/a/b.png"},
      {"/game/assets", "a/...", "/game/assets/a/..."},
  };
  for (auto c : cases) {
    auto r = resolveSafe(c.root, c.name);
    ASSERT_TRUE(r) << c.root << " + " << c.name;
    EXPECT_EQ(r->string(), c.path) << c.root << " + " << c.name;
  }
  EXPECT_FALSE(resolveSafe("/game/assets", "a/b/.."));
}

TEST(Paths, NormalStringsAreLexicallyNormal) {
  for (const char* p : {"a/b.ogg", "/a/b.ogg", "a/./b.ogg", "a//b.ogg", "a/../b.ogg", "./a", "a/", "/", ".", "",
                        "/a/b/..", "a/.../b"}) {
    EXPECT_EQ(normalPathString(p), std::filesystem::path(p).lexically_normal().string()) << p;
  }
}

TEST(Paths, WriteIsOwnerOnlyAndReadCapsTheSize) {
  auto dir = std::filesystem::temp_directory_path() / "glorp-paths-test";
  std::filesystem::create_directories(dir);
  auto f = dir / "x.txt";
  ASSERT_TRUE(writeFile(f, "hello"));
  EXPECT_EQ(readFile(f).value_or(""), "hello");
  EXPECT_FALSE(readFile(f, 3));
  EXPECT_FALSE(readFile(dir / "missing"));
  auto perms = std::filesystem::status(f).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  std::filesystem::remove_all(dir);
}

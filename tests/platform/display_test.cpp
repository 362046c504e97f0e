/*
 * Builds small display trees in memory and checks ownership, geometry, child order, walking, text
 * limits, window fitting and sprite timing. Groups own their children through shared pointers,
 * while a Ref watches an object and reads empty once it has left the tree. Several tests therefore
 * drop or keep their own shared pointers on purpose, to tell an object that was removed from one
 * that was freed. The child list is also the drawing order, so index checks stand in for looking
 * at a screen.
 */
#include "platform/display/Display.h"

#include "platform/display/RemoveAndReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

TEST(Display, RefsReadEmptyAfterRemovalOfTheObjectOrAParent) {
  auto root = Group::create();
  auto g = root->insert(Group::create());
  auto r = g->insert(RectShape::create(10, 10));
  Ref<RectShape> ref = r;
  Ref<DisplayObject> groupRef = g;
  // From here the group alone keeps the rectangle alive, and the Ref must still find it.
  r.reset();
  ASSERT_TRUE(ref);
  g->removeSelf();
  EXPECT_FALSE(ref);
  // The local g still owns the group, so this Ref is empty because the group was removed, not
  // because it was freed.
  EXPECT_FALSE(groupRef);
  EXPECT_EQ(root->numChildren(), 0);
}

TEST(Display, RemoveAndResetTakesDownWhatEachHandleNamesAndEmptiesIt) {
  auto root = Group::create();
  auto kept = root->insert(RectShape::create(1, 1));
  std::shared_ptr<DisplayObject> owned = root->insert(RectShape::create(1, 1));
  // Held here too, so that an emptied handle shows apart from a dead object.
  auto shown = root->insert(RectShape::create(1, 1)), hidden = root->insert(RectShape::create(1, 1));
  Ref<RectShape> weak = shown, gone = hidden;
  hidden->removeSelf();  // already out of the tree: nothing to do but empty the handle
  // Owning pointers and Refs can be mixed in one call.
  removeAndReset(owned, weak, gone);
  EXPECT_FALSE(owned);
  EXPECT_TRUE(shown->isRemoved());
  // The raw weak pointer is checked because shown keeps the object alive. Testing the Ref itself
  // would read empty after the removal alone and would not prove that the handle was reset.
  EXPECT_FALSE(weak.weak().lock());
  EXPECT_FALSE(gone.weak().lock());
  ASSERT_EQ(root->numChildren(), 1);
  EXPECT_EQ(root->children()[0], kept);

  // The second entry is an empty Ref, which the clearing must tolerate.
  std::vector<Ref<DisplayObject>> list = {root->insert(RectShape::create(1, 1)), Ref<DisplayObject>()};
  std::map<std::string, std::shared_ptr<DisplayObject>> byName = {{"a", root->insert(RectShape::create(1, 1))}};
  struct Entry {
    int id = 0;
    Ref<DisplayObject> picture;
  };
  std::vector<Entry> entries = {{1, root->insert(RectShape::create(1, 1))}};
  // The four are kept plus one object from each of the three containers.
  ASSERT_EQ(root->numChildren(), 4);
  removeAndClear(list);
  removeAndClear(byName);
  // The member pointer tells which field of the entry holds the handle to take down.
  removeAndClear(entries, &Entry::picture);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(byName.empty());
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(root->numChildren(), 1);
  EXPECT_FALSE(kept->isRemoved());
}

// A new rectangle is placed by its centre. With the centre at (200, 100) and a size of 100 by 50,
// the top left corner is at (150, 75), and changing the reference point rewrites x and y to that
// corner so nothing moves on screen. Later positions then place the corner.
TEST(Display, ReferencePointsKeepTheObjectInPlace) {
  auto r = RectShape::create(100, 50);
  r->setPosition(200, 100);
  r->setReferencePoint(RefPoint::TopLeft);
  EXPECT_DOUBLE_EQ(r->x(), 150);
  EXPECT_DOUBLE_EQ(r->y(), 75);
  r->setPosition(0, 0);
  Bounds b = r->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 0);
  EXPECT_DOUBLE_EQ(b.yMin, 0);
  EXPECT_DOUBLE_EQ(b.xMax, 100);
  EXPECT_DOUBLE_EQ(b.yMax, 50);
}

TEST(Display, NestedTransformsRotateScaleAndMirror) {
  auto root = Group::create();
  auto g = root->insert(Group::create());
  g->setPosition(100, 100);
  g->setRotation(90);
  auto r = g->insert(RectShape::create(20, 10));
  r->setPosition(10, 0);
  r->setXScale(-2);
  // Scaling gives 5 x -2 = -10 and the position adds 10, so the point lands on the group's origin.
  // Rotation leaves the origin alone, and the group's position puts it at (100, 100).
  Point p = r->localToContent({5, 0});  // mirrored: -10 in the group, then rotated
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 100, 1e-9);
  // The inverse comes back as an optional, so it is checked before use.
  auto back = r->contentToLocal(p);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 5, 1e-9);
}

TEST(Display, InsertAtIndexFrontBackAndNoCycles) {
  auto root = Group::create();
  auto a = root->insert(RectShape::create(1, 1));
  auto b = root->insert(RectShape::create(1, 1));
  // The order is now c, a, b. Moving c to the front gives a, b, c, and moving b to the back gives
  // b, a, c: the front is the end of the list, index 0 the back.
  auto c = root->insert(RectShape::create(1, 1), 0);
  EXPECT_EQ(root->indexOf(c.get()), 0);
  root->toFront(c.get());
  EXPECT_EQ(root->indexOf(c.get()), 2);
  root->toBack(b.get());
  EXPECT_EQ(root->indexOf(b.get()), 0);
  auto inner = root->insert(Group::create());
  inner->insert(root);  // refused: would be a cycle
  EXPECT_EQ(root->parent(), nullptr);
}

// Removing children in any pattern keeps the order of the rest (the drawing
// order), and every later look, insert and move sees that order.
TEST(Display, RemovingChildrenKeepsTheOrderOfTheRest) {
  struct Case {
    const char* what;
    std::vector<int> removed;  // names of the ten children, in removal order
  };
  const Case cases[] = {
      {"front to back", {0, 1, 2, 3, 4}}, {"back to front", {9, 8, 7}},     {"every other", {0, 2, 4, 6, 8}},
      {"the middle", {5, 4, 6}},          {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"the last and a gap before it", {8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = Group::create();
    std::vector<std::shared_ptr<RectShape>> kids;
    for (int i = 0; i < 10; ++i) {
      kids.push_back(root->insert(RectShape::create(1, 1)));
      kids.back()->name = std::to_string(i);
    }
    // The expected list is worked out from the original order alone, so the order in which
    // children were removed must not matter.
    std::vector<std::string> want;
    for (int i = 0; i < 10; ++i)
      if (std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end()) want.push_back(std::to_string(i));
    for (int i : c.removed) kids[static_cast<size_t>(i)]->removeSelf();
    auto names = [&] {
      std::vector<std::string> out;
      for (int i = 0; i < root->numChildren(); ++i) out.push_back(root->child(i)->name);
      return out;
    };
    EXPECT_EQ(names(), want);
    ASSERT_EQ(root->children().size(), want.size());
    // indexOf must undo child for each survivor, and give -1 for the removed ones below.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(root->indexOf(root->child(static_cast<int>(i))), static_cast<int>(i));
    for (int i : c.removed) EXPECT_EQ(root->indexOf(kids[static_cast<size_t>(i)].get()), -1);

    // Later inserts, moves and reparenting keep counting from the closed-up list.
    auto extra = RectShape::create(1, 1);
    extra->name = "x";
    root->insert(extra, 1);
    // When all ten were removed the list is empty, and inserting at index 1 then appends instead
    // of failing.
    if (want.size() >= 1) want.insert(want.begin() + std::min<size_t>(1, want.size()), "x");
    else want.push_back("x");
    EXPECT_EQ(names(), want);
    root->toBack(extra.get());
    want.erase(std::find(want.begin(), want.end(), "x"));
    want.insert(want.begin(), "x");
    EXPECT_EQ(names(), want);
    auto other = Group::create();
    // Inserting into another group takes the object out of its old one, so no separate removal is
    // needed.
    other->insert(extra);
    want.erase(want.begin());
    EXPECT_EQ(names(), want);
    EXPECT_EQ(extra->parent(), other.get());
    EXPECT_EQ(other->indexOf(extra.get()), 0);
    root->clear();
    EXPECT_EQ(root->numChildren(), 0);
    // This covers children removed one by one earlier as well as those that clear took out.
    for (auto& k : kids) EXPECT_TRUE(k->isRemoved());
  }
}

// A walk goes on safely whatever the callback does to the tree: each group's
// children are visited as they stand when the walk reaches them, once each.
// Every object here is owned by the tree alone, so one the walk did not hold
// would be freed under it.
TEST(Display, AWalkVisitsEachChildOnceWhateverTheCallbackChanges) {
  // The names map to Refs, which own nothing. A leaf has to be inserted by the caller at once or
  // it is freed, and at may be used only for an object still in the tree.
  struct Tree {
    std::shared_ptr<Group> top = Group::create();
    std::map<std::string, Ref<DisplayObject>> byName;
    DisplayObject& at(const std::string& n) { return *byName.at(n).get(); }
    Group& group(const std::string& n) { return static_cast<Group&>(at(n)); }
    std::shared_ptr<RectShape> leaf(const std::string& n) {
      auto r = RectShape::create(1, 1);
      r->name = n;
      byName[n] = r;
      return r;
    }
  };
  struct Case {
    const char* what;
    const char* when;  // the object whose visit changes the tree
    void (*change)(Tree&);
    const char* visits;
  };
  // A removed child that is still ahead is skipped, and an appended one is visited. One inserted
  // in front is not, and the shift must not make the walk repeat a child. Child gc is visited
  // because the children of g are read only when the walk gets there. The nested count of 8 is r
  // itself, its five children and the two inside g.
  const Case cases[] = {
      {"nothing changes", "", nullptr, "r 0 1 g ga gb 3 4"},
      {"the visited leaf removes itself", "1", [](Tree& t) { t.at("1").removeSelf(); }, "r 0 1 g ga gb 3 4"},
      {"the visited group removes itself", "g", [](Tree& t) { t.at("g").removeSelf(); }, "r 0 1 g ga gb 3 4"},
      {"the walked root removes itself", "r", [](Tree& t) { t.at("r").removeSelf(); }, "r 0 1 g ga gb 3 4"},
      {"a child ahead is removed", "1", [](Tree& t) { t.at("3").removeSelf(); }, "r 0 1 g ga gb 4"},
      {"one behind and the visited one go, and the group is looked at",
       "3",
       [](Tree& t) {
         t.at("1").removeSelf();
         t.at("3").removeSelf();
         // Two of the five children are gone, and the count must say so even while the walk is
         // under way.
         EXPECT_EQ(t.group("r").numChildren(), 3);
       },
       "r 0 1 g ga gb 3 4"},
      {"the group is emptied", "1", [](Tree& t) { t.group("r").clear(); }, "r 0 1"},
      {"a child is added at the end", "1", [](Tree& t) { t.group("r").insert(t.leaf("5")); }, "r 0 1 g ga gb 3 4 5"},
      {"a child is added in front", "1", [](Tree& t) { t.group("r").insert(t.leaf("z"), 0); }, "r 0 1 g ga gb 3 4"},
      {"a child is added to a group not reached yet", "1", [](Tree& t) { t.group("g").insert(t.leaf("gc")); },
       "r 0 1 g ga gb gc 3 4"},
      {"the visited child moves to the back", "1", [](Tree& t) { t.group("r").toBack(&t.at("1")); },
       "r 0 1 g ga gb 3 4"},
      {"the group is walked again inside the walk", "1", [](Tree& t) { EXPECT_EQ(countObjects(t.group("r")), 8); },
       "r 0 1 g ga gb 3 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    auto r = t.top->insert(Group::create());
    r->name = "r";
    t.byName["r"] = r;
    for (const char* n : {"0", "1"}) r->insert(t.leaf(n));
    auto g = r->insert(Group::create());
    g->name = "g";
    t.byName["g"] = g;
    for (const char* n : {"ga", "gb"}) g->insert(t.leaf(n));
    for (const char* n : {"3", "4"}) r->insert(t.leaf(n));
    // Without these resets the local pointers would keep both groups alive and hide a walk that
    // fails to hold them.
    r.reset();
    g.reset();

    std::string visits;
    forEachObject(t.at("r"), [&](DisplayObject& o) {
      // The name is recorded before the change runs, so an object that removes itself is still
      // listed.
      visits += (visits.empty() ? "" : " ") + o.name;
      if (c.change && o.name == c.when) c.change(t);
    });
    EXPECT_EQ(visits, c.visits);
  }
}

// However long the text given, an object holds at most 4096 bytes of it, cut
// between characters.
TEST(Display, TextsAreCutAt4096BytesBetweenCharacters) {
  const std::string euro = "\xE2\x82\xAC";  // 3 bytes
  struct Case {
    const char* what;
    std::string text;
    size_t wantBytes;
  };
  std::string euros;
  for (int i = 0; i < 400000; ++i) euros += euro;  // 1.2 MB
  const Case cases[] = {
      {"short", "hello", 5},
      {"exactly 4096", std::string(4096, 'a'), 4096},
      {"1 MB of ASCII", std::string(1 << 20, 'a'), 4096},
      {"3-byte characters", euros, 4095},             // 1365 whole characters
      {"one byte in front", "a" + euros, 4096},       // 1 + 1365 x 3
      {"two bytes in front", "ab" + euros, 4094},     // 2 + 1364 x 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = TextObject::create(c.text, "Coaster", 16, 200);
    EXPECT_EQ(t->text().size(), c.wantBytes);
    // The kept text must be a prefix of what was given, not merely short enough.
    EXPECT_EQ(c.text.compare(0, t->text().size(), t->text()), 0);
    // setText has the same limit as create. The extra byte shifts where the cut falls, so only the
    // upper bound is checked here.
    t->setText("x" + c.text);
    EXPECT_LE(t->text().size(), TextObject::kMaxTextBytes);
  }
}

// The content is 960 by 640 and the scale is content units per window pixel, the larger of 960/w
// and 640/h. For 1136 by 640 that is 1, which leaves 176 spare units across, half on each side: an
// origin of -88.
TEST(Display, LetterboxFitsTheContentAndCentresIt) {
  struct Case {
    int w, h;
    double originX, originY, scale;
  } cases[] = {
      {960, 640, 0, 0, 1}, {1136, 640, -88, 0, 1}, {480, 320, 0, 0, 2}, {960, 720, 0, -40, 1}, {1920, 1080, -(1920 / 1.6875 - 960) / 2, 0, 1 / 1.6875},
  };
  for (auto c : cases) {
    Stage s;
    s.setWindowSize(c.w, c.h);
    EXPECT_NEAR(s.screenOriginX(), c.originX, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(s.screenOriginY(), c.originY, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(s.contentScale(), c.scale, 1e-9) << c.w << "x" << c.h;
    Point centre = s.windowToContent(c.w / 2.0, c.h / 2.0);
    EXPECT_NEAR(centre.x, 480, 1e-9);
    EXPECT_NEAR(centre.y, 320, 1e-9);
  }
}

TEST(Display, SpritesLoopPlayOnceAndRangeCheckFrames) {
  auto sheet = ImageSheet::grid("s.png", 10, 10, 40, 10);
  ASSERT_EQ(sheet->frameCount(), 4);
  // Frames are numbered from 1, so both 0 and 5 are out of range in a sheet of four.
  EXPECT_EQ(sheet->frame(0), nullptr);
  EXPECT_EQ(sheet->frame(5), nullptr);
  auto s = SpriteObject::create(sheet, {{.name = "run", .frames = {1, 2, 3, 4}, .timeMs = 400},
                                        {.name = "once", .frames = {4, 3}, .timeMs = 200, .loopCount = 1}});
  s->play(0);
  s->update(0);
  EXPECT_EQ(s->sheetFrame(), 1);
  // Four frames in 400 ms take 100 ms each, so 250 ms is in the third. At 450 ms the loop has
  // wrapped to 50 ms, back in the first.
  s->update(250);
  EXPECT_EQ(s->sheetFrame(), 3);
  s->update(450);
  EXPECT_EQ(s->sheetFrame(), 1);
  bool ended = false;
  s->onEnded = [&] { ended = true; };
  s->setSequence("once");
  // The first update after setSequence starts its clock, so 1000 shows the opening frame 4. By
  // 1300 the 200 ms have passed: the sprite stops, reports the end and stays on its last frame.
  s->update(1000);
  EXPECT_EQ(s->sheetFrame(), 4);
  s->update(1300);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->sheetFrame(), 3);
}

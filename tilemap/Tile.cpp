/*
 * Stores a layer's tiles as bare gids in aligned chunks and turns a gid into a displayed tile.
 * What a tile has beyond its gid sits in a Record, made at the first write and reached through the
 * table in its chunk's head; until then reads answer shared empty values. create strips the flip
 * bits, finds the tile set, takes in the properties and places the sprite; build comes after it
 * and hands the tile to the physics hook. TileCells owns the memory: cells are appended in order,
 * and clear deletes the records before it frees the blocks.
 */
#include "tilemap/Tile.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/LayerData.h"
#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"
#include "tilemap/TileLayer.h"
#include "tilemap/TileSet.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tilemap {

namespace {

// One combination of the top three gid bits. atLeast is both the threshold and the amount taken
// off: 0xA0000003 matches the third rule, turns by 90 degrees and leaves gid 3.
struct FlipRule {
  double atLeast;
  bool flipped;
  double rotation;
};

// Tested from the top; the first that applies is subtracted from the gid.
constexpr FlipRule kFlipRules[] = {
    {0xE0000000u, true, 90}, {0xC0000000u, false, 180}, {0xA0000000u, false, 90}, {0x80000000u, true, 0},
    {0x60000000u, false, 270}, {0x40000000u, true, 180}, {0x20000000u, true, 270},
};

// Getters return references, so a tile without a record needs lasting empty values to refer to.
const std::shared_ptr<platform::DisplayObject> kNoSprite;
const Value kNoFields = Value::object();

// The animation sequences of sequenceData (one record or a list), each frame
// checked against the sheet.
std::vector<platform::SpriteSequence> sequencesOf(const Value& data, int ownFrame, int frameCount) {
  std::vector<platform::SpriteSequence> out;
  auto one = [&](const Value& rec) {
    if (!rec.is_object()) return;
    platform::SpriteSequence seq;
    if (auto n = platform::asText(rec.value("name", Value()))) seq.name = *n;
    if (const Value* frames = platform::find(rec, "frames"); frames && frames->is_array()) {
      for (const auto& f : *frames)
        if (auto n = platform::asNumber(f); n && *n >= 1 && *n <= frameCount) seq.frames.push_back(static_cast<int>(*n));
    } else {
      // Without a frames list the sequence is a run of count frames from start, by default just
      // the tile's own frame. Numbers outside the sheet are dropped: start 7 and count 4 on an
      // 8-frame sheet give 7 and 8. The second loop bound keeps a huge count from running on.
      double start = platform::asNumber(rec.value("start", Value())).value_or(ownFrame);
      double count = platform::asNumber(rec.value("count", Value())).value_or(1);
      for (double i = 0; i < count && i < frameCount; ++i)
        if (start + i >= 1 && start + i <= frameCount) seq.frames.push_back(static_cast<int>(start + i));
    }
    // The upper bounds keep the casts to int in range; a value outside them leaves the sequence's
    // default.
    if (auto t = platform::asNumber(rec.value("time", Value())); t && *t > 0 && *t < 1e9) seq.timeMs = static_cast<int>(*t);
    if (auto l = platform::asNumber(rec.value("loopCount", Value())); l && *l >= 0 && *l < 1e9)
      seq.loopCount = static_cast<int>(*l);
    seq.bounce = rec.value("loopDirection", Value()) == Value("bounce");
    if (!seq.frames.empty()) out.push_back(std::move(seq));
  };
  if (data.is_array()) {
    for (const auto& rec : data) one(rec);
  } else {
    one(data);
  }
  // With no usable sequence the tile's own frame becomes a sequence of one, so the sprite still
  // has something to show.
  if (out.empty() && ownFrame >= 1 && ownFrame <= frameCount) {
    platform::SpriteSequence seq;
    seq.frames = {ownFrame};
    out.push_back(std::move(seq));
  }
  return out;
}

// The element part of a tile's record: properties and fields by the tile rule.
class TileElement : public Element {
 public:
  explicit TileElement(LoadContext& ctx) : Element(ctx, MirrorRule::Tile) {}
};

// What a bare cell answers: no properties, no fields. Never written to.
const Element& bareCell() {
  // The context is declared before the cell because the cell is built on it and must be destroyed
  // first.
  static LoadContext context;
  static const TileElement cell(context);
  return cell;
}

}  // namespace

// The state a tile needs once it is more than a gid. The chunk's records table owns it, and it
// lasts until resetTo or clear deletes it.
struct Tile::Record {
  explicit Record(TileLayer& owner) : element(owner.context()) {}
  TileElement element;
  TileSet* tileSet = nullptr;
  bool isFlipped = false;
  int row = 0, column = 0;
  std::shared_ptr<platform::DisplayObject> sprite;
  Value spriteFields = Value::object();
  std::optional<platform::Point> dragOffset;  // remembered between "began" and "moved"
};

static_assert(sizeof(Tile) == 4, "a tile is one cell of a layer: keep it its gid");
static_assert(sizeof(detail::CellChunk) <= detail::CellChunk::kBytes, "a chunk fits its block");
static_assert(std::is_trivially_destructible_v<Tile>, "bare cells go without a walk");

// A number that is no gid becomes 0, which create passes over as an empty cell.
uint32_t Tile::gidFrom(double number) { return asGid(number).value_or(0); }

// Both the chunk's table and the record are made on demand. The table starts zeroed, because a
// null entry is what marks a neighbouring cell as bare.
Tile::Record& Tile::ensureRecord() {
  if (Record* own = record()) return *own;
  detail::CellChunk& c = chunk();
  if (!c.records) c.records = new Record*[detail::CellChunk::kCells]();
  Record*& own = c.records[offset()];
  own = new Record(*c.layer);
  return *own;
}

// Makes the cell bare again with another gid. Deleting the record only lets go of the sprite and
// does not take it off its parent, so a displayed tile goes through destroy first.
void Tile::resetTo(uint32_t newGid) {
  detail::CellChunk& c = chunk();
  if (c.records) {
    Record*& own = c.records[offset()];
    delete own;
    own = nullptr;
  }
  gid_ = newGid;
}

// The way to read properties without making a record; element() makes one even if nothing is
// written afterwards.
const Element& Tile::readable() const {
  if (Record* own = record()) return own->element;
  return bareCell();
}

Element& Tile::element() { return ensureRecord().element; }

LoadContext& Tile::context() const { return layer()->context(); }

TileSet* Tile::tileSet() const {
  Record* own = record();
  return own ? own->tileSet : nullptr;
}
bool Tile::isFlipped() const {
  Record* own = record();
  return own && own->isFlipped;
}
int Tile::row() const {
  Record* own = record();
  return own ? own->row : 0;
}
int Tile::column() const {
  Record* own = record();
  return own ? own->column : 0;
}
const std::shared_ptr<platform::DisplayObject>& Tile::sprite() const {
  Record* own = record();
  return own ? own->sprite : kNoSprite;
}
const Value& Tile::spriteFields() const {
  Record* own = record();
  return own ? own->spriteFields : kNoFields;
}
Value& Tile::spriteFields() { return ensureRecord().spriteFields; }

// Builds the tile from its raw gid, flip bits included, and leaves gid_ without them. It can stop
// early, with no tile set or no valid frame; the record then stays but has no sprite, and the
// methods that act on the sprite do nothing.
void Tile::create() {
  if (gid() == 0) return;
  TileLayer& owner = *layer();
  Map& map = *owner.map;
  auto& st = ensureRecord();

  for (const auto& rule : kFlipRules) {
    if (gid_ >= rule.atLeast) {
      st.isFlipped = rule.flipped;
      if (rule.rotation != 0) setField("rotation", Value(rule.rotation));
      gid_ -= rule.atLeast;
      break;
    }
  }

  // The first set whose end lies above the gid wins, which relies on the sets being in ascending
  // firstgid order. With sets of 100 tiles starting at 1 and 101, gid 100 is below 101 and takes
  // the first, gid 101 the second.
  for (const auto& set : map.tileSets) {
    if (static_cast<double>(gid_) < set->firstgid + set->tileCount) {
      st.tileSet = set.get();
      break;
    }
  }
  if (!st.tileSet) return;
  TileSet& set = *st.tileSet;

  for (const auto& p : set.getPropertiesForTile(gid_)) {
    if (p->name == "configFile") applyConfigFile(st.element, p->value);
    else addProperty(p);
  }

  auto sheet = set.imageSheet();
  // Frames count from 1: gid 105 in a set starting at 101 is frame 5. Working in double lets a gid
  // below firstgid come out under 1 and be refused, where unsigned arithmetic would wrap.
  double frame = static_cast<double>(gid_) - set.firstgid + 1;
  if (!sheet || frame < 1 || frame > sheet->frameCount()) return;
  int frameNumber = static_cast<int>(frame);
  const platform::SheetFrame* f = sheet->frame(frameNumber);
  if (!f) return;
  if (platform::truthy(field("IsAnimated"))) {
    auto sprite = platform::SpriteObject::create(sheet, sequencesOf(field("sequenceData"), frameNumber, sheet->frameCount()));
    sprite->play(context().runtime ? context().runtime->now() : 0);
    st.sprite = sprite;
  } else {
    auto image = platform::ImageObject::create(sheet->path(), f->width, f->height);
    image->source = f->source;
    st.sprite = image;
  }
  auto& sprite = *st.sprite;

  double width = owner.numberField("width").value_or(0);
  if (width >= 1) {
    const int at = index();
    // The index counts from 1, so the last cell of a row must not spill into the next. At width
    // 10, index 10 gives floor(19 / 10) = row 1, column 10, and index 11 gives row 2, column 1.
    st.row = static_cast<int>(std::floor((at + width - 1) / width));
    st.column = static_cast<int>(at - (st.row - 1) * width);
  }

  auto xRef = numberField("xReference"), yRef = numberField("yReference");
  if (xRef || yRef) sprite.setReferencePointLocal({xRef.value_or(0), yRef.value_or(0)});

  double tw = map.tileWidth(), th = map.tileHeight();
  double sw = displayWidth(sprite), sh = displayHeight(sprite);
  double px, py;
  if (map.isOrthogonal()) {
    // The sprite's left and bottom edges meet those of its cell, so tall images grow upwards. With
    // 32 px tiles, a 32 by 64 image at column 3, row 2 is centred on x 64 + 16 = 80 and y 64 - 32
    // = 32.
    px = (st.column - 1) * tw + sw / 2;
    py = st.row * th - sh / 2;
  } else {
    // Columns step right and down, rows left and down, by half a tile each. With 64 by 32 tiles,
    // column 3 of row 1 lands on x 64, y 32.
    px = ((st.column - 1) - (st.row - 1)) * tw / 2;
    py = ((st.column - 1) + (st.row - 1)) * th / 2;
  }

  sprite.setAlpha(numberField("alpha").value_or(1));
  for (const char* name : {"xOrigin", "yOrigin"})
    if (!field(name).is_null()) st.spriteFields[name] = field(name);
  sprite.setRotation(numberField("rotation").value_or(0));
  sprite.setPosition(numberField("x").value_or(px) + numberField("xOffset").value_or(0),
                     numberField("y").value_or(py) + numberField("yOffset").value_or(0));
  if (st.isFlipped) {
    sprite.setXScale(-1);
    if (!field("xScale").is_null()) setField("xScale", Value(-1));
  }
  // These offsets are fractions of the displayed size measured above, not pixels: 0.5 on a sprite
  // 64 px wide moves it 32 px.
  if (auto n = numberField("xTileOffset")) sprite.setX(sprite.x() + *n * sw);
  if (auto n = numberField("yTileOffset")) sprite.setY(sprite.y() + *n * sh);

  owner.enterInGrid(*this, st.column, st.row);
  owner.group->insertObject(st.sprite);
  map.firePropertyListeners(st.element, "tile");

  // Normalised after the listeners have run, so that a value they set is covered too. build then
  // finds true, false or no field.
  if (hasProperty("HasBody") || !field("HasBody").is_null()) {
    const Value& hb = field("HasBody");
    if (hb == Value("")) setField("HasBody", Value(true));
    else if (auto b = strictBool(hb)) setField("HasBody", Value(*b));
    else clearField("HasBody");
  }
  applyFillColor(sprite, field("fillColor"));
  // Negates the current scale instead of setting it, so a gid that is already flipped and also has
  // flippedHorizontally comes out unmirrored.
  if (platform::truthy(field("flippedHorizontally"))) sprite.setXScale(-sprite.xScale());
  if (platform::truthy(field("flippedVertically"))) sprite.setYScale(-sprite.yScale());
}

// Needs create to have run, since without a sprite there is nothing to carry a body. A map with no
// tile hook builds none.
void Tile::build() {
  auto& sp = sprite();
  if (!sp || sp->isRemoved() || !platform::truthy(field("HasBody"))) return;
  // The sprite's owner is this tile: the physics hook receives the tile itself.
  Map& map = *layer()->map;
  if (map.physics.buildTile) map.physics.buildTile(*this);
}

void Tile::show() {
  if (auto& sp = sprite()) sp->setVisible(true);
}

void Tile::hide() {
  if (auto& sp = sprite()) sp->setVisible(false);
}

void Tile::destroy() {
  // The names are copied out first because removeProperty changes the table that getProperties
  // walks. The record itself stays, with its row and column, until resetTo or clear.
  for (auto name : [&] {
         std::vector<std::string> names;
         for (const auto& [n, p] : getProperties()) names.push_back(n);
         return names;
       }())
    removeProperty(name);
  if (Record* own = record(); own && own->sprite) {
    own->sprite->removeSelf();
    own->sprite.reset();
  }
}

void Tile::setAlpha(double alpha) {
  if (auto& sp = sprite()) sp->setAlpha(alpha);
}

void Tile::adjustAlpha(double delta) {
  if (auto& sp = sprite()) sp->setAlpha(sp->alpha() + delta);
}

void Tile::setPosition(double x, double y) {
  if (auto& sp = sprite()) {
    sp->setPosition(x, y);
    updateGridPosition();
  }
}

void Tile::move(double dx, double dy) {
  if (auto& sp = sprite()) {
    moveByRule(*sp, dx, dy);
    updateGridPosition();
  }
}

void Tile::drag(const platform::TouchEvent& event) {
  if (auto& sp = sprite()) {
    // The offset lives in the record because a drag spans several events, each arriving in a
    // separate call.
    dragByRule(*sp, event, ensureRecord().dragOffset);
    updateGridPosition();
  }
}

void Tile::updateGridPosition() {
  auto& sp = sprite();
  if (!sp) return;
  const Map& map = *layer()->map;
  double tw = map.tileWidth(), th = map.tileHeight();
  if (tw <= 0 || th <= 0) return;
  // Rows and columns count from 1: x 80 with 32 px tiles gives floor(2.5) + 1 = column 3.
  double c = std::floor(sp->x() / tw) + 1, r = std::floor(sp->y() / th) + 1;
  constexpr double kLimit = 1 << 30;
  // Beyond this range the last known cell is kept, as the cast to int could overflow.
  if (std::abs(c) > kLimit || std::abs(r) > kLimit) return;
  setGridPosition({static_cast<int>(r), static_cast<int>(c)});
}

// Changes only the numbers in the record; the sprite does not move and the tile is not entered
// again in the layer's grid.
void Tile::setGridPosition(GridPosition cell) {
  Record& own = ensureRecord();
  own.row = cell.row;
  own.column = cell.column;
}

void Tile::setRotation(double degrees) {
  if (auto& sp = sprite()) sp->setRotation(degrees);
}

void Tile::rotate(double delta) {
  if (auto& sp = sprite()) sp->setRotation(sp->rotation() + delta);
}

// Adds the world group's offset to the sprite's own position; scale and rotation of the world play
// no part. A removed, hidden or parentless sprite gives nothing.
std::optional<platform::Point> Tile::getWorldPosition() const {
  auto& sp = sprite();
  if (!sp || sp->isRemoved() || !sp->isVisible() || !sp->parent()) return std::nullopt;
  platform::Point p{sp->x(), sp->y()};
  if (auto* world = layer()->map->world.get()) {
    p.x += world->x();
    p.y += world->y();
  }
  return p;
}

std::optional<bool> Tile::isOnScreen() const {
  auto p = getWorldPosition();
  if (!p) return std::nullopt;
  double w = displayWidth(*sprite()), h = displayHeight(*sprite());
  // The margin is one full sprite size on each side: a sprite 64 px wide still counts at x -64 and
  // no longer at -65.
  return !(p->x < -w || p->x > platform::Stage::kContentWidth + w || p->y < -h ||
           p->y > platform::Stage::kContentHeight + h);
}

// Replaces the tile in place, so pointers to it stay good. The order matters: destroy needs the
// old record to reach the sprite, resetTo deletes that record, and create then works from a bare
// cell, placing the tile by its index again even if it had been moved. A tile without a sprite is
// left alone and gives null.
Tile* Tile::setImage(double newGid) {
  if (!sprite()) return nullptr;
  destroy();
  // A fresh tile in the same list slot: this object becomes the new tile.
  resetTo(gidFrom(newGid));
  create();
  build();
  if (auto& sp = sprite()) {
    if (auto* parent = sp->parent()) parent->toFront(sp.get());
    sp->setVisible(true);
  }
  return this;
}

namespace {

constexpr size_t kChunkCells = detail::CellChunk::kCells;

}  // namespace

// Bit i set when gids[i] is above 0, for n <= 64 gids.
uint64_t TileCells::nonZero(const uint32_t* gids, size_t n) {
  uint64_t bits = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen at a time: the lanes that are 0 narrowed to one byte each.
  const __m128i zero = _mm_setzero_si128();
  auto zeros = [&](size_t at) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gids + at)), zero);
  };
  for (; i + 16 <= n; i += 16) {
    // A lane equal to 0 is all ones, that is -1, which signed saturation keeps through both packs,
    // so every gid ends as one byte in its original order. The mask marks the zeros and is
    // inverted: of gids 0, 5, 0, 0 only bit 1 is set.
    __m128i lanes = _mm_packs_epi16(_mm_packs_epi32(zeros(i), zeros(i + 4)), _mm_packs_epi32(zeros(i + 8), zeros(i + 12)));
    bits |= uint64_t{~static_cast<unsigned>(_mm_movemask_epi8(lanes)) & 0xFFFFu} << i;
  }
#endif
  // Takes the rest after the blocks of sixteen, or all gids where SSE2 is not available.
  for (; i < n; ++i) bits |= uint64_t{gids[i] != 0} << i;
  return bits;
}

// n cells of gids written at cell k of c (within the chunk), listed when above 0.
void TileCells::writeCells(detail::CellChunk& c, size_t k, const uint32_t* gids, size_t n) {
  // A tile is its gid and nothing else.
  std::memcpy(static_cast<void*>(c.cells + k), gids, n * sizeof(uint32_t));
  // Split at the 64-bit listing words: 10 cells from k = 60 go as 4 into word 0 and 6 into word 1.
  for (size_t i = 0; i < n;) {
    size_t word = (k + i) / 64, bit = (k + i) % 64;
    size_t m = std::min(n - i, 64 - bit);
    // A listing word is started by its first cell; the bits below are the cells before.
    uint64_t kept = bit == 0 ? 0 : c.listed[word] & ((uint64_t{1} << bit) - 1);
    // Bits above the cells written are cleared, which suits appending. Writing over a cell in the
    // middle this way would unlist the later cells of its word.
    c.listed[word] = kept | nonZero(gids + i, m) << bit;
    i += m;
  }
}

void TileCells::addChunks(size_t count) {
  // A chunk's head is found by rounding a tile's address down to the chunk
  // size, so chunks start at multiples of it: the block is one chunk larger
  // than asked and the room before the first chunk is never touched. (An
  // aligned allocation would split the heap around every block.)
  void* block = std::malloc((count + 1) * detail::CellChunk::kBytes);
  if (!block) throw std::bad_alloc();
  // The address malloc gave is what free needs later, so it is kept apart from the rounded one.
  blocks_.push_back(block);
  // Rounding up by mask requires kBytes to be a power of two. Were it 4096, address 5000 would
  // give 8192.
  auto start = (reinterpret_cast<uintptr_t>(block) + detail::CellChunk::kBytes - 1) & ~(detail::CellChunk::kBytes - 1);
  auto* bytes = reinterpret_cast<unsigned char*>(start);
  // Nothing is written until a chunk gets its first cell: room reserved and
  // never used stays untouched.
  for (size_t i = 0; i < count; ++i) chunks_.push_back(new (bytes + i * detail::CellChunk::kBytes) detail::CellChunk);
}

// A chunk's head is filled when its first cell is reached, so cells must be added in order and at
// must lie within the capacity. The head of a chunk not yet reached holds no usable values.
detail::CellChunk& TileCells::chunkFor(size_t at) {
  detail::CellChunk& c = *chunks_[at / kChunkCells];
  if (at % kChunkCells == 0) {
    c.layer = layer_;
    c.first = at + 1;
    c.records = nullptr;
  }
  return c;
}

size_t TileCells::chunksInUse() const { return (size_ + kChunkCells - 1) / kChunkCells; }

void TileCells::reserve(size_t n) {
  n = std::min(n, Tile::kMaxCells);
  // Only the shortfall is added, rounded up to whole chunks.
  if (n > capacity()) addChunks((n - capacity() + kChunkCells - 1) / kChunkCells);
}

void TileCells::append(std::span<const uint32_t> gids) {
  const uint32_t* in = gids.data();
  // Gids beyond kMaxCells are dropped. size_ never passes that limit, so the subtraction cannot
  // wrap.
  size_t left = std::min(gids.size(), Tile::kMaxCells - size_);
  while (left > 0) {
    if (size_ == capacity()) addChunks(1);
    size_t k = size_ % kChunkCells;
    size_t n = std::min(left, kChunkCells - k);
    writeCells(chunkFor(size_), k, in, n);
    in += n;
    left -= n;
    size_ += n;
  }
}

// Adds one cell whose listing the caller decides, whatever its gid: writeCells lists by gid, then
// the bit is set or cleared. Gives null when the layer is full. The pointer holds until clear, or
// until shrinkToFit moves the chunks.
Tile* TileCells::append(uint32_t gid, bool listed) {
  if (size_ >= Tile::kMaxCells) return nullptr;
  if (size_ == capacity()) addChunks(1);
  detail::CellChunk& c = chunkFor(size_);
  size_t k = size_ % kChunkCells;
  writeCells(c, k, &gid, 1);
  if (!listed) c.listed[k / 64] &= ~(uint64_t{1} << k % 64);
  else c.listed[k / 64] |= uint64_t{1} << k % 64;
  ++size_;
  return &c.cells[k];
}

// Stops at the chunks in use, because the records pointer of a later chunk was never set. Sprites
// are released, not removed from their groups.
void TileCells::clear() {
  // Bare cells own nothing: only chunks with records are walked.
  for (size_t i = 0, used = chunksInUse(); i < used; ++i) {
    detail::CellChunk* c = chunks_[i];
    if (!c->records) continue;
    for (size_t k = 0; k < kChunkCells; ++k) delete c->records[k];
    delete[] c->records;
  }
  chunks_.clear();
  chunks_.shrink_to_fit();
  for (void* block : blocks_) std::free(block);
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
}

// Gives back reserved chunks that were never reached. When it moves the cells, every earlier
// pointer or reference to a tile becomes invalid.
void TileCells::shrinkToFit() {
  if (size_ == 0) {
    clear();
    return;
  }
  const size_t used = chunksInUse();
  if (used == chunks_.size()) return;
  // The cells held move to a block of their own: each chunk's head and the
  // cells in use.
  std::vector<detail::CellChunk*> old = std::move(chunks_);
  std::vector<void*> oldBlocks = std::move(blocks_);
  chunks_.clear();
  blocks_.clear();
  addChunks(used);
  for (size_t i = 0; i < used; ++i) {
    // Only the last chunk can be partly filled: were kChunkCells 1000, a size of 2500 would copy
    // 1000, 1000 and 500 cells.
    size_t cells = std::min(kChunkCells, size_ - i * kChunkCells);
    std::memcpy(static_cast<void*>(chunks_[i]), old[i], offsetof(detail::CellChunk, cells) + cells * sizeof(Tile));
  }
  // The copied heads now own the record tables, so the old blocks are freed without deleting a
  // record.
  for (void* block : oldBlocks) std::free(block);
}

}  // namespace tilemap

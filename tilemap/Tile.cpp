#include "tilemap/Tile.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/LayerData.h"
#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"
#include "tilemap/TileLayer.h"
#include "tilemap/TileSet.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tilemap {

namespace {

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
      double start = platform::asNumber(rec.value("start", Value())).value_or(ownFrame);
      double count = platform::asNumber(rec.value("count", Value())).value_or(1);
      for (double i = 0; i < count && i < frameCount; ++i)
        if (start + i >= 1 && start + i <= frameCount) seq.frames.push_back(static_cast<int>(start + i));
    }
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
  static LoadContext context;
  static const TileElement cell(context);
  return cell;
}

}  // namespace

struct Tile::Record {
  Record(TileLayer& owner, uint32_t gidValue, int indexValue, bool isListed)
      : layer(&owner), gid(gidValue), index(indexValue), listed(isListed), element(owner.context()) {}
  TileLayer* layer;
  uint32_t gid;
  int index;
  bool listed;
  size_t slot = 0;  // place in the layer's list of records
  TileElement element;
  TileSet* tileSet = nullptr;
  bool isFlipped = false;
  int row = 0, column = 0;
  std::shared_ptr<platform::DisplayObject> sprite;
  Value spriteFields = Value::object();
  std::optional<platform::Point> dragOffset;  // remembered between "began" and "moved"
};

static_assert(sizeof(Tile) == 8, "a tile is one cell of a layer: keep it one word");

uint32_t Tile::gid() const {
  if (Record* own = record()) return own->gid;
  return static_cast<uint32_t>(word_ >> 32);
}

int Tile::index() const {
  if (Record* own = record()) return own->index;
  return static_cast<int>((word_ & 0xFFFFFFFFu) >> 2);
}

bool Tile::isListed() const {
  if (Record* own = record()) return own->listed;
  return (word_ & kListedBit) != 0;
}

TileLayer* Tile::layer() const {
  if (Record* own = record()) return own->layer;
  // A bare cell at index i lies i places after the word holding its layer.
  return reinterpret_cast<TileLayer*>(static_cast<uintptr_t>((this - index())->word_));
}

uint32_t Tile::gidFrom(double number) { return asGid(number).value_or(0); }

Tile::Record& Tile::ensureRecord() {
  if (Record* own = record()) return *own;
  static_assert(alignof(Record) >= 2, "a record's address leaves its lowest bit for the tag");
  TileLayer& owner = *layer();
  auto* own = new Record(owner, gid(), index(), isListed());
  owner.tiles.adopt(own);
  word_ = reinterpret_cast<uintptr_t>(own) | kRecordBit;
  return *own;
}

void Tile::resetTo(uint32_t newGid) {
  size_t at = static_cast<size_t>(index());
  bool listed = isListed();
  if (Record* own = record()) {
    own->layer->tiles.forget(own);
    delete own;
  }
  word_ = bareWord(newGid, at, listed);
}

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

void Tile::create() {
  if (gid() == 0) return;
  TileLayer& owner = *layer();
  Map& map = *owner.map;
  auto& st = ensureRecord();

  for (const auto& rule : kFlipRules) {
    if (st.gid >= rule.atLeast) {
      st.isFlipped = rule.flipped;
      if (rule.rotation != 0) setField("rotation", Value(rule.rotation));
      st.gid -= rule.atLeast;
      break;
    }
  }

  for (const auto& set : map.tileSets) {
    if (static_cast<double>(st.gid) < set->firstgid + set->tileCount) {
      st.tileSet = set.get();
      break;
    }
  }
  if (!st.tileSet) return;
  TileSet& set = *st.tileSet;

  for (const auto& p : set.getPropertiesForTile(st.gid)) {
    if (p->name == "configFile") applyConfigFile(st.element, p->value);
    else addProperty(p);
  }

  auto sheet = set.imageSheet();
  double frame = static_cast<double>(st.gid) - set.firstgid + 1;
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
    st.row = static_cast<int>(std::floor((st.index + width - 1) / width));
    st.column = static_cast<int>(st.index - (st.row - 1) * width);
  }

  auto xRef = numberField("xReference"), yRef = numberField("yReference");
  if (xRef || yRef) sprite.setReferencePointLocal({xRef.value_or(0), yRef.value_or(0)});

  double tw = map.tileWidth(), th = map.tileHeight();
  double sw = displayWidth(sprite), sh = displayHeight(sprite);
  double px, py;
  if (map.isOrthogonal()) {
    px = (st.column - 1) * tw + sw / 2;
    py = st.row * th - sh / 2;
  } else {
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
  if (auto n = numberField("xTileOffset")) sprite.setX(sprite.x() + *n * sw);
  if (auto n = numberField("yTileOffset")) sprite.setY(sprite.y() + *n * sh);

  owner.enterInGrid(*this, st.column, st.row);
  owner.group->insertObject(st.sprite);
  map.firePropertyListeners(st.element, "tile");

  if (hasProperty("HasBody") || !field("HasBody").is_null()) {
    const Value& hb = field("HasBody");
    if (hb == Value("")) setField("HasBody", Value(true));
    else if (auto b = strictBool(hb)) setField("HasBody", Value(*b));
    else clearField("HasBody");
  }
  applyFillColor(sprite, field("fillColor"));
  if (platform::truthy(field("flippedHorizontally"))) sprite.setXScale(-sprite.xScale());
  if (platform::truthy(field("flippedVertically"))) sprite.setYScale(-sprite.yScale());
}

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
  double c = std::floor(sp->x() / tw) + 1, r = std::floor(sp->y() / th) + 1;
  constexpr double kLimit = 1 << 30;
  if (std::abs(c) > kLimit || std::abs(r) > kLimit) return;
  setGridPosition({static_cast<int>(r), static_cast<int>(c)});
}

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
  return !(p->x < -w || p->x > platform::Stage::kContentWidth + w || p->y < -h ||
           p->y > platform::Stage::kContentHeight + h);
}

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

void TileCells::reserve(size_t n) {
  n = std::min(n, Tile::kMaxCells);
  if (n > capacity_) reallocate(n);
}

void TileCells::grow(size_t atLeast) {
  size_t next = std::max(atLeast, capacity_ < Tile::kMaxCells / 2 ? capacity_ * 2 : Tile::kMaxCells);
  reallocate(std::max<size_t>(next, 16));
}

void TileCells::reallocate(size_t capacity) {
  capacity = std::min(capacity, Tile::kMaxCells);
  // The word in front of the cells holds the layer's address.
  auto* fresh = static_cast<Tile*>(::operator new(sizeof(Tile) * (capacity + 1)));
  new (fresh) Tile(reinterpret_cast<uintptr_t>(layer_));
  for (size_t i = 0; i < size_; ++i) new (fresh + 1 + i) Tile(storage_[1 + i].word_);
  ::operator delete(storage_);
  storage_ = fresh;
  capacity_ = capacity;
}

void TileCells::append(std::span<const uint32_t> gids) {
  size_t n = std::min(gids.size(), Tile::kMaxCells - size_);
  if (size_ + n > capacity_) grow(size_ + n);
  Tile* out = storage_ + 1 + size_;
  const uint32_t* in = gids.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Four cells at a time: a bare word's low half (index << 2 | listed << 1)
  // fits 32 bits, so the words are those halves interleaved with the gids.
  static_assert(std::endian::native == std::endian::little);
  const auto first = static_cast<int>((size_ + 1) << 2);
  __m128i low = _mm_setr_epi32(first, first + 4, first + 8, first + 12);
  const __m128i step = _mm_set1_epi32(16), listed = _mm_set1_epi32(Tile::kListedBit), zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    __m128i halves = _mm_or_si128(low, _mm_andnot_si128(_mm_cmpeq_epi32(g, zero), listed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(halves, g));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), _mm_unpackhi_epi32(halves, g));
    low = _mm_add_epi32(low, step);
  }
#endif
  for (; i < n; ++i) new (out + i) Tile(Tile::bareWord(in[i], size_ + 1 + i, in[i] > 0));
  size_ += n;
}

Tile* TileCells::append(uint32_t gid, bool listed) {
  if (size_ >= Tile::kMaxCells) return nullptr;
  if (size_ == capacity_) grow(size_ + 1);
  ++size_;
  return new (storage_ + size_) Tile(Tile::bareWord(gid, size_, listed));
}

void TileCells::adopt(Tile::Record* record) {
  record->slot = records_.size();
  records_.push_back(record);
}

void TileCells::forget(Tile::Record* record) {
  Tile::Record* last = records_.back();
  records_[record->slot] = last;
  last->slot = record->slot;
  records_.pop_back();
}

void TileCells::clear() {
  // Bare cells own nothing: only the records are freed.
  for (Tile::Record* record : records_) delete record;
  records_.clear();
  records_.shrink_to_fit();
  ::operator delete(storage_);
  storage_ = nullptr;
  size_ = capacity_ = 0;
}

void TileCells::shrinkToFit() {
  if (size_ == 0) {
    clear();
    return;
  }
  if (size_ < capacity_) reallocate(size_);
}

}  // namespace tilemap

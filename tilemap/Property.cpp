#include "tilemap/Property.h"

#include "tilemap/RandomValue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace tilemap {

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A JSON number with a fraction or an exponent and nothing around it, as the
// JSON reader reads it (the nearest double); nothing for any other text or a
// number too large for a double.
std::optional<double> plainDecimal(std::string_view text) {
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && text[i] == '-') ++i;
  size_t whole = digits();
  if (whole == 0 || (whole > 1 && text[i - whole] == '0')) return std::nullopt;
  bool decimal = false;
  if (i < n && text[i] == '.') {
    ++i;
    if (digits() == 0) return std::nullopt;
    decimal = true;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
    decimal = true;
  }
  if (!decimal || i != n) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + n, value);
  if (ec != std::errc() || end != text.data() + n || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The size of a whole JSON number of up to 15 digits with nothing around
// it (its sign is the text's first character); nothing for any other text.
std::optional<int64_t> wholeNumber(std::string_view text) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 15 || (digits[0] == '0' && digits.size() > 1)) return std::nullopt;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A list of plain numbers ("[0, 0, 64, 0]", the common form of point lists)
// as the JSON reader reads it: whole numbers of up to 15 digits (unsigned
// when not negative) and plain decimals. Nothing for any other text, which
// is left to the reader.
std::optional<Value> plainNumberList(std::string_view text) {
  while (!text.empty() && isJsonSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isJsonSpace(text.back())) text.remove_suffix(1);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  Value list = Value::array();
  auto& items = list.get_ref<Value::array_t&>();
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && isJsonSpace(text[i])) ++i;
  };
  skipSpace();
  if (i == text.size()) return list;
  items.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  while (true) {
    const size_t from = i;
    while (i < text.size() && text[i] != ',' && !isJsonSpace(text[i])) ++i;
    std::string_view item = text.substr(from, i - from);
    if (auto n = wholeNumber(item)) {
      if (item[0] == '-') items.emplace_back(-*n);
      else items.emplace_back(static_cast<uint64_t>(*n));
    } else if (auto d = plainDecimal(item)) {
      items.emplace_back(*d);
    } else {
      return std::nullopt;
    }
    skipSpace();
    if (i == text.size()) return list;
    if (text[i] != ',') return std::nullopt;
    ++i;
    skipSpace();
  }
}

}  // namespace

Value decodeText(std::string_view text) {
  // Most level texts are plain words: a text that cannot start a JSON value
  // and holds no escape or quote reads as itself, as the string rule would give.
  size_t first = 0;
  while (first < text.size() && isJsonSpace(text[first])) ++first;
  const char lead = first < text.size() ? text[first] : '\0';
  const bool mayBeJson = (lead >= '0' && lead <= '9') || lead == '-' || lead == '[' || lead == '{' || lead == '"' ||
                         lead == 't' || lead == 'f' || lead == 'n';
  if (!mayBeJson && std::none_of(text.begin(), text.end(), [](char c) { return c == '\\' || c == '"'; }))
    return Value(std::string(text));
  // Whole numbers and the three words, the other common case, without the JSON reader.
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  if (text == "null") return Value();
  if (auto n = wholeNumber(text)) return Value(text[0] == '-' ? -*n : *n);
  if (auto d = plainDecimal(text)) return Value(*d);
  if (lead == '[')
    if (auto list = plainNumberList(text)) return std::move(*list);
  if (auto v = platform::parseJson(text)) return std::move(*v);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  if (auto v = platform::parseJson(quoted); v && v->is_string()) return std::move(*v);
  return Value(std::string(text));
}

Value decodeWithSeed(std::string_view text, platform::Random* random) {
  if (random && text.starts_with("seed:")) {
    auto pieces = split(text, ':');
    std::vector<std::string> args;
    if (pieces.size() >= 3)
      for (auto a : split(pieces[2], ',')) args.emplace_back(a);
    if (auto v = seedValue(pieces[1], args, *random)) return std::move(*v);
    return Value(std::string(text));
  }
  return decodeText(text);
}

std::shared_ptr<Property> Property::create(std::string name, const Value& raw, platform::Random* random) {
  Value value = raw.is_string() ? decodeWithSeed(raw.get_ref<const std::string&>(), random) : raw;
  return std::make_shared<Property>(std::move(name), std::move(value));
}

void Property::setValue(const Value& raw) {
  value = raw.is_string() ? decodeText(raw.get_ref<const std::string&>()) : raw;
}

struct PropertyStore::Blocks {
  // The store and every record's control block hold the blocks.
  std::atomic<size_t> holders{1};
  std::vector<std::unique_ptr<std::byte[]>> list;
  std::byte* at = nullptr;
  size_t left = 0;
  size_t nextSize = 4096;

  void* take(size_t bytes, size_t align) {
    size_t pad = (align - reinterpret_cast<uintptr_t>(at) % align) % align;
    if (!at || pad + bytes > left) {
      const size_t size = std::max(nextSize, bytes + align);
      nextSize = std::min<size_t>(nextSize * 2, size_t{64} << 10);
      list.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));  // uninitialised: the records fill it
      at = list.back().get();
      left = size;
      pad = (align - reinterpret_cast<uintptr_t>(at) % align) % align;
    }
    void* out = at + pad;
    at += pad + bytes;
    left -= pad + bytes;
    return out;
  }
  void release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

// Hands out room in a store's blocks; giving it back only lets the blocks go
// once nothing holds them.
template <class T>
struct StoreAllocator {
  using value_type = T;
  PropertyStore::Blocks* blocks;
  explicit StoreAllocator(PropertyStore::Blocks* b) : blocks(b) {}
  template <class U>
  StoreAllocator(const StoreAllocator<U>& other) : blocks(other.blocks) {}
  T* allocate(size_t n) {
    void* room = blocks->take(n * sizeof(T), alignof(T));
    blocks->holders.fetch_add(1, std::memory_order_relaxed);
    return static_cast<T*>(room);
  }
  void deallocate(T*, size_t) { blocks->release(); }
  template <class U>
  bool operator==(const StoreAllocator<U>& other) const {
    return blocks == other.blocks;
  }
};

PropertyStore& PropertyStore::operator=(const PropertyStore& other) {
  if (this != &other && blocks_) {
    blocks_->release();
    blocks_ = nullptr;
  }
  return *this;
}

PropertyStore& PropertyStore::operator=(PropertyStore&& other) noexcept {
  if (this != &other) {
    if (blocks_) blocks_->release();
    blocks_ = std::exchange(other.blocks_, nullptr);
  }
  return *this;
}

PropertyStore::~PropertyStore() {
  if (blocks_) blocks_->release();
}

std::shared_ptr<Property> PropertyStore::make(const std::string& name, Value value) {
  if (!blocks_) blocks_ = new Blocks();
  return std::allocate_shared<Property>(StoreAllocator<Property>(blocks_), name, std::move(value));
}

}  // namespace tilemap

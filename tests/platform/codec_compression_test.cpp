/*
 * Checks Base64 and the inflate wrapper against known answers and against streams that zlib itself
 * packs. The local deflate helper makes the input, then tests damage, cut or extend those bytes
 * before platform::inflate reads them. Results are judged on two things: the data recovered, and
 * the complete flag, which is true only when the stream ended properly within the size cap.
 */
#include "platform/codec/Base64.h"
#include "platform/codec/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// DEFLATE of text in the given framing (15 + 16 selects gzip), by zlib itself.
std::string deflate(const std::string& text, int windowBits) {
  // Zeroed allocator fields make zlib use its default allocation functions.
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound must come after deflateInit2, because the bound depends on the chosen settings.
  // With that much room a single Z_FINISH call can complete the stream, so no output loop is
  // needed.
  std::string out(deflateBound(&zs, text.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // This resolves to zlib's function by its argument types, not to a recursive call.
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

TEST(CodecBase64, EncodesPaddedToWholeGroups) {
  // The last input is given its length because it holds a zero byte. Its bits ff 00 fe regroup
  // into the sextets 63, 48, 3 and 62, which spell "/wD+".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\x00\xfe", 3), "/wD+"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(platform::encodeBase64(in), out) << in;
}

// Characters outside the alphabet are skipped, not only white space, as the "!!TWFu**" case shows.
// Bits left over at the end are dropped: "TWE=" carries 18 bits, giving two bytes and two spare
// bits.
TEST(CodecBase64, DecodesSkippingWhiteSpaceAndStoppingAtPadding) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TW\n Fu\r\n", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TQ==TWFu", "M"},  // decoding ends at the first "="
      {"AQAAAAUAAIA=", std::string("\x01\x00\x00\x00\x05\x00\x00\x80", 8)},
      {"T", ""},          // a lone sextet holds no whole byte
      {"!!TWFu**", "Man"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::decodeBase64(c.in), c.out) << c.in;
}

TEST(CodecInflate, ZlibAndGzipIgnoreChecksums) {
  std::string text(5000, 'x');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  for (int bits : {15, 15 + 16}) {
    auto framing = bits == 15 ? platform::Framing::Zlib : platform::Framing::Gzip;
    std::string packed = deflate(text, bits);
    auto good = platform::inflate(packed, framing, 1 << 20);
    EXPECT_TRUE(good.complete);
    EXPECT_EQ(good.data, text);
    // Damage the trailer's checksum (zlib: last 4 bytes; gzip: CRC before the size).
    size_t at = bits == 15 ? packed.size() - 4 : packed.size() - 8;
    // XOR with a nonzero value changes each of the four bytes for certain, so the stored checksum
    // cannot still match.
    for (size_t i = at; i < at + 4; ++i) packed[i] = static_cast<char>(packed[i] ^ 0x5A);
    auto damaged = platform::inflate(packed, framing, 1 << 20);
    EXPECT_EQ(damaged.data, text);
    EXPECT_TRUE(damaged.complete);
  }
}

TEST(CodecInflate, TruncatedCorruptAndCapped) {
  std::string text(100000, 'q');
  std::string packed = deflate(text, 15);
  // Half a stream still yields what could be decoded. That output must be a prefix of the original
  // text, with complete left false to tell the caller it is partial.
  auto cut = platform::inflate(packed.substr(0, packed.size() / 2), platform::Framing::Zlib, 1 << 20);
  EXPECT_FALSE(cut.complete);
  EXPECT_LE(cut.data.size(), text.size());
  EXPECT_EQ(cut.data, text.substr(0, cut.data.size()));

  // Reaching the cap stops the output at exactly 1000 bytes and counts as incomplete, though the
  // stream itself is sound.
  auto capped = platform::inflate(packed, platform::Framing::Zlib, 1000);
  EXPECT_FALSE(capped.complete);
  EXPECT_EQ(capped.data.size(), 1000u);

  // These are no bytes, half a zlib header, a zlib header followed by a reserved block type, a
  // gzip header that ends before its optional fields, and plain text. Each is tried under both
  // framings.
  for (std::string bad : {std::string(), std::string("\x78"), std::string("\x78\x9c\xff\xff\xff\xff", 6),
                          std::string("\x1f\x8b\x08\x1c", 4), std::string("not a stream")}) {
    auto r = platform::inflate(bad, platform::Framing::Zlib, 1000);
    EXPECT_FALSE(r.complete);
    auto g = platform::inflate(bad, platform::Framing::Gzip, 1000);
    EXPECT_FALSE(g.complete);
  }
}

TEST(CodecInflate, GzipOptionalHeaderFields) {
  std::string packed = deflate("hello", 15 + 16);
  // Set FNAME and FCOMMENT and splice the two zero-terminated fields in after the fixed header.
  packed[3] = static_cast<char>(packed[3] | 0x18);
  // The fixed gzip header is 10 bytes long, and the name must come before the comment. The
  // explicit 13 keeps both terminators: 4 + 1 + 7 + 1.
  packed.insert(10, std::string("name\0comment\0", 13));
  auto r = platform::inflate(packed, platform::Framing::Gzip, 100);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.data, "hello");
}

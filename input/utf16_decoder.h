#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// UTF-16 text turned into UTF-8 as it is read, in pieces of any size: a
// code unit or a surrogate pair may be split between two pieces. What is no
// character (a surrogate without its partner, an odd last byte) becomes
// U+FFFD.
namespace talmo {

enum class TextEncoding { kBytes, kUtf16Le, kUtf16Be };

struct EncodingStart {
  TextEncoding encoding = TextEncoding::kBytes;
  std::size_t mark_bytes = 0;  // the byte order mark to pass over
};

// What a file's first bytes (two of them, or fewer when the file is that
// short) say of its encoding: UTF-16 after a byte order mark (FF FE little
// endian, FE FF big endian), or without one where the file starts with "0"
// and a NUL byte (little endian) or a NUL byte and "0" (big endian), as
// "0 HEAD" does in UTF-16; no 8-bit extract starts so. Anything else is
// 8-bit: its bytes are the text.
EncodingStart EncodingOfStart(std::string_view first);

class Utf16Decoder {
 public:
  // The room one code unit needs (U+FFFD for a high surrogate left alone,
  // then the unit), and the end of the text (two U+FFFD).
  static constexpr std::size_t kMinRoom = 6;

  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}

  // The most UTF-8 bytes that Decode of `in_bytes` or Finish can make.
  static constexpr std::size_t MaxOutput(std::size_t in_bytes) { return 3 * (in_bytes / 2) + 2 * kMinRoom; }

  struct Step {
    std::size_t taken = 0;  // bytes of the piece decoded; the rest is to be given again
    std::size_t made = 0;   // UTF-8 bytes written
  };
  // Decodes as many of the next `n` bytes at `in` as surely fit into the
  // `room` bytes at `out`: all of them when `room` is MaxOutput(n), and at
  // least one when it is kMinRoom. A byte or a high surrogate left over at
  // the piece's end waits for the next piece.
  Step Decode(const char* in, std::size_t n, char* out, std::size_t room);
  // All `n` bytes, into MaxOutput(n) bytes of room; answers the bytes made.
  std::size_t Decode(const char* in, std::size_t n, char* out) { return Decode(in, n, out, MaxOutput(n)).made; }
  // At the end of the text: what was left over, as U+FFFD, into kMinRoom
  // bytes. Answers the bytes made.
  std::size_t Finish(char* out);

 private:
  template <bool kBigEndian>
  Step DecodeIn(const char* in, std::size_t n, char* out, std::size_t room);
  // Writes one code unit, pairing surrogates; answers the new end.
  char* Put(std::uint32_t unit, char* out);

  bool big_endian_;
  bool odd_byte_held_ = false;
  char odd_byte_ = 0;
  std::uint32_t high_ = 0;  // a high surrogate waiting for its low one, or 0
};

}  // namespace talmo

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/transcoding_reader.h"
#include "input/utf16_decoder.h"
#include "platform/io_result.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"

// A UTF-16 file read as its UTF-8 copy: the encoding told from its first
// bytes, every character and what is no character, however the bytes
// arrive; an 8-bit file as it is.
namespace talmo {
namespace {

using test::Utf16Copy;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

const std::string kFffd = "\xEF\xBF\xBD";

// Letters of one, two, three and four UTF-8 bytes after ASCII runs of every
// length up to past sixteen units, so that the first one that is not ASCII
// comes at every place of the eight units decoded at once.
std::string MixedText() {
  std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n";
  const char* letters[] = {"é", "Ж", "王", "😀", "𝄞", "\xEF\xBF\xBF"};
  for (int run = 0; run < 19; ++run)
    text += std::string(static_cast<std::size_t>(run), static_cast<char>('a' + run)) + letters[run % 6];
  return text + "\r\n0 TRLR\r\n";
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::string text;
  bool from_utf16;
};

std::vector<ReadCase> ReadCases() {
  const std::string mixed = MixedText();
  const std::string le_mark = Bytes({0xFF, 0xFE}), be_mark = Bytes({0xFE, 0xFF});
  const std::string high = Bytes({0x3D, 0xD8}), low = Bytes({0x00, 0xDE});          // U+1F600 in two halves, LE
  const std::string large = test::Repeat("2 PLAC Köln 王府井 😀 and on\r\n", 4000);  // past one block read
  return {
      {"mark, little endian", Utf16Copy(mixed, false, true), mixed, true},
      {"mark, big endian", Utf16Copy(mixed, true, true), mixed, true},
      {"no mark, little endian", Utf16Copy(mixed, false, false), mixed, true},
      {"no mark, big endian", Utf16Copy(mixed, true, false), mixed, true},
      {"larger than a block, little endian", Utf16Copy(large, false, true), large, true},
      {"larger than a block, big endian, no mark", Utf16Copy("0" + large, true, false), "0" + large, true},
      {"surrogate pairs, the first and the last", Utf16Copy("0\U00010000\U0010FFFF", false, false),
       "0\U00010000\U0010FFFF", true},
      {"the mark alone", le_mark, "", true},
      {"the mark and one byte", be_mark + "0", kFffd, true},
      {"an odd last byte", le_mark + Bytes({'0', 0, 'A'}), "0" + kFffd, true},
      {"a high surrogate, then a letter", le_mark + high + Bytes({'A', 0}), kFffd + "A", true},
      {"a high surrogate at the end", le_mark + Bytes({'0', 0}) + high, "0" + kFffd, true},
      {"a high surrogate, then an odd byte", le_mark + high + "x", kFffd + kFffd, true},
      {"a low surrogate alone", le_mark + low + Bytes({'B', 0}), kFffd + "B", true},
      {"two high surrogates, then a low one", le_mark + high + high + low, kFffd + "😀", true},
      {"big endian halves", be_mark + Bytes({0xD8, 0x3D, 0x00, '0', 0xDE, 0x00}), kFffd + "0" + kFffd, true},
      {"NUL and character 26 are characters like any", le_mark + Bytes({0, 0, 26, 0}), Bytes({0, 26}), true},
      {"an 8-bit file as it is", "0 HEAD\r\n" + Bytes({0xFF, 0xFE, 0, '0'}), "0 HEAD\r\n" + Bytes({0xFF, 0xFE, 0, '0'}),
       false},
      {"a UTF-8 file as it is", mixed, mixed, false},
      {"one byte", "0", "0", false},
      {"FF alone", "\xFF", "\xFF", false},
      {"FE then NUL", Bytes({0xFE, 0}), Bytes({0xFE, 0}), false},
      {"empty", "", "", false},
  };
}

// Reads the whole file, `capacity` bytes at a time at most.
std::string ReadAll(MemoryFileSystem& fs, TranscodingReader& reader, std::size_t capacity, bool& from_utf16) {
  FileHandle handle = -1;
  EXPECT_EQ(fs.OpenRead("IN", handle), kIoOk);
  reader.Reset();
  std::string text, piece(capacity, '?');
  for (std::size_t got = 1; got > 0 && text.size() < 10'000'000;) {
    EXPECT_EQ(reader.Read(fs, handle, piece.data(), capacity, got), kIoOk);
    EXPECT_LE(got, capacity);
    text.append(piece, 0, got);
  }
  from_utf16 = reader.FromUtf16();
  fs.Close(handle);
  return text;
}

TEST(TranscodingReader, GivesTheTextInUtf8HoweverTheBytesArrive) {
  // Reads handed over a few bytes at a time split code units, pairs and the
  // mark at every place; small reads ask for less than one character.
  for (std::size_t chunk : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 4096u, 1u << 30}) {
    for (std::size_t capacity : {1u, 2u, 3u, 5u, 255u, 256u, 4096u, 300000u}) {
      for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk) + ", room for " +
                     std::to_string(capacity));
        MemoryFileSystem fs;
        fs.SetReadChunk(chunk);
        fs.SetFile("IN", c.bytes);
        TranscodingReader reader;
        bool from_utf16 = false;
        const std::string text = ReadAll(fs, reader, capacity, from_utf16);
        EXPECT_EQ(text, c.text) << test::HexDiff(c.text, text);
        EXPECT_EQ(from_utf16, c.from_utf16);
        // Read again from the start, as after a move back to it.
        EXPECT_EQ(ReadAll(fs, reader, capacity, from_utf16), c.text);
      }
    }
  }
}

TEST(TranscodingReader, AFailingReadIsAnswered) {
  // At the first read, which tells the encoding, and at a later one.
  for (std::int64_t past : {10, 100000}) {
    MemoryFileSystem fs;
    fs.SetFile("IN", Utf16Copy("0 HEAD\r\n" + std::string(70000, 'x'), false, true));
    fs.FailReadsPast(past);
    FileHandle handle = -1;
    ASSERT_EQ(fs.OpenRead("IN", handle), kIoOk);
    TranscodingReader reader;
    char piece[4096];
    std::size_t got = 0, text = 0;
    int code = kIoOk;
    while ((code = reader.Read(fs, handle, piece, sizeof piece, got)) == kIoOk && got > 0) text += got;
    EXPECT_EQ(code, kIoReadError);
    EXPECT_LT(text, 70008u);
  }
}

TEST(Utf16Decoder, APieceMayEndAnywhere) {
  // The same text whichever byte one piece ends and the next starts at.
  const std::string text = MixedText() + "\U0001F600";
  for (bool big_endian : {false, true}) {
    const std::string bytes = Utf16Copy(text, big_endian, false) + "x";  // an odd last byte
    const std::string whole = text + kFffd;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + " endian, cut at " + std::to_string(cut));
      Utf16Decoder decoder(big_endian);
      std::string out(Utf16Decoder::MaxOutput(bytes.size()) + Utf16Decoder::MaxOutput(0), '\0');
      std::size_t made = decoder.Decode(bytes.data(), cut, out.data());
      ASSERT_LE(made, Utf16Decoder::MaxOutput(cut));
      const std::size_t second = decoder.Decode(bytes.data() + cut, bytes.size() - cut, out.data() + made);
      ASSERT_LE(second, Utf16Decoder::MaxOutput(bytes.size() - cut));
      made += second;
      made += decoder.Finish(out.data() + made);
      out.resize(made);
      EXPECT_EQ(out, whole);
    }
  }
}

}  // namespace
}  // namespace talmo

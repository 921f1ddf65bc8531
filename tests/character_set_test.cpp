#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "text/character_set.h"
#include "text/single_byte_sets.h"

// The names of the character sets, our own tables of the single-byte sets,
// and where a cut line ends in whole characters.
namespace talmo {
namespace {

TEST(CharacterSetNames, TheNamesRealFilesUseWhateverTheirCaseBlanksHyphensAndUnderscores) {
  const struct {
    std::string_view name;
    std::optional<CharacterSet> set;
  } cases[] = {
      {"ANSEL", CharacterSet::kAnsel},
      {"ansel", CharacterSet::kAnsel},
      {"UTF-8", CharacterSet::kUtf8},
      {"UTF8", CharacterSet::kUtf8},
      {"utf_8", CharacterSet::kUtf8},
      // A UTF-16 file is UTF-8 by the time its values are decoded.
      {"UNICODE", CharacterSet::kUtf8},
      {"UTF-16", CharacterSet::kUtf8},
      {"UTF16", CharacterSet::kUtf8},
      {"IBM PC", CharacterSet::kCodePage437},
      {"IBMPC", CharacterSet::kCodePage437},
      {"IBM DOS", CharacterSet::kCodePage437},
      {"MSDOS", CharacterSet::kCodePage437},
      {"CP437", CharacterSet::kCodePage437},
      {"ANSI", CharacterSet::kWindows1252},
      {"WINDOWS", CharacterSet::kWindows1252},
      {"IBM WINDOWS", CharacterSet::kWindows1252},
      {"WINDOWS-1252", CharacterSet::kWindows1252},
      {"WINDOWS 1252", CharacterSet::kWindows1252},
      {"Windows-1252", CharacterSet::kWindows1252},
      {"CP1252", CharacterSet::kWindows1252},
      {"ISO8859-1", CharacterSet::kWindows1252},
      {"ISO 8859-1", CharacterSet::kWindows1252},
      {"ISO-8859-1", CharacterSet::kWindows1252},
      {"ISO_8859-1", CharacterSet::kWindows1252},
      {"LATIN1", CharacterSet::kWindows1252},
      {"LATIN-1", CharacterSet::kWindows1252},
      {"ISO-8859-15", CharacterSet::kLatin9},
      {"ISO8859-15", CharacterSet::kLatin9},
      {"LATIN-9", CharacterSet::kLatin9},
      {"MAC", CharacterSet::kMacRoman},
      {"MACROMAN", CharacterSet::kMacRoman},
      {"MAC ROMAN", CharacterSet::kMacRoman},
      {"MACINTOSH", CharacterSet::kMacRoman},
      {"ASCII", CharacterSet::kUndeclared},
      {"ANSI X3.4", CharacterSet::kUndeclared},
      {"  ascii ", CharacterSet::kUndeclared},
      // Not known.
      {"KOI8", std::nullopt},
      {"ISO-8859-2", std::nullopt},
      {"ISO-8859-1X", std::nullopt},
      {"LATIN", std::nullopt},
      {"UTF", std::nullopt},
      {"", std::nullopt},
      {"- _", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CharacterSetNamed(c.name), c.set) << "'" << c.name << "'";
}

TEST(CharacterSetNames, TheListOfChoicesNamesEachOnceAndEachIsKnown) {
  const std::string names = KnownCharacterSetNames();
  EXPECT_TRUE(names.starts_with("ANSEL, UTF-8, ")) << names;
  std::set<std::string_view> seen;
  for (std::size_t from = 0; from < names.size();) {
    const std::size_t end = std::min(names.find(", ", from), names.size());
    const std::string_view name = std::string_view(names).substr(from, end - from);
    EXPECT_TRUE(CharacterSetNamed(name).has_value()) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
    from = end + 2;
  }
  EXPECT_EQ(seen.size(), 22u);
}

// The code point of byte `code` (80 to FF hex) as glibc's iconv converts
// it from `set`: none where it cannot, and the whole comparison is left out
// where iconv lacks the set.
std::optional<char32_t> IconvCodePoint(iconv_t converter, unsigned code) {
  char in = static_cast<char>(code);
  unsigned char out[8];
  char* in_at = &in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 1, out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  if (sizeof out - out_left != 4) return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(SingleByteSets, EachUpperHalfIsIconvsButWhereTheMakersTablesDiffer) {
  const struct {
    CharacterSet set;
    const char* iconv_name;
    // Bytes where our table is not glibc's: Apple's mapping gives its logo
    // U+F8FF at F0, where glibc's MACINTOSH has U+E01E, and the increment
    // sign U+2206 at C6, where glibc has the Greek capital delta.
    std::u32string_view differences;
  } sets[] = {
      {CharacterSet::kWindows1252, "CP1252", U""},
      {CharacterSet::kMacRoman, "MACINTOSH", U"\u00C6\u00F0"},
      {CharacterSet::kLatin9, "ISO-8859-15", U""},
      {CharacterSet::kCodePage437, "CP437", U""},
  };
  std::string missing;
  for (const auto& s : sets) {
    SCOPED_TRACE(s.iconv_name);
    const iconv_t converter = iconv_open("UTF-32LE", s.iconv_name);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      // A minimal system's iconv lacks the gconv modules: nothing to compare.
      missing += missing.empty() ? "" : ", ";
      missing += s.iconv_name;
      continue;
    }
    const std::array<char16_t, 128>& ours = UpperHalfOf(s.set);
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
      if (s.differences.find(static_cast<char32_t>(code)) != std::u32string_view::npos) continue;
      const char32_t theirs = IconvCodePoint(converter, code).value_or(U'\uFFFD');
      EXPECT_EQ(static_cast<char32_t>(ours[code - 0x80]), theirs) << std::hex << "byte " << code;
    }
    iconv_close(converter);
  }
  EXPECT_EQ(UpperHalfOf(CharacterSet::kMacRoman)[0xF0 - 0x80], u'\uF8FF');
  EXPECT_EQ(UpperHalfOf(CharacterSet::kMacRoman)[0xC6 - 0x80], u'\u2206');
  // The eight places where ISO 8859-15 is not ISO 8859-1.
  const std::u16string_view latin9 = u"€Šš Žž ŒœŸ";
  const unsigned places[] = {0xA4, 0xA6, 0xA8, 0, 0xB4, 0xB8, 0, 0xBC, 0xBD, 0xBE};
  for (std::size_t i = 0; i < latin9.size(); ++i) {
    if (places[i] == 0) continue;
    EXPECT_EQ(UpperHalfOf(CharacterSet::kLatin9)[places[i] - 0x80], latin9[i]) << i;
  }
  if (!missing.empty()) GTEST_SKIP() << "iconv lacks " << missing << ": those sets are not compared";
}

TEST(WholeCharacters, ACutLineEndsBeforeAUtf8CharacterThatDoesNotFitWhole) {
  const struct {
    std::string_view cut;
    CharacterSet set;
    std::size_t whole;
  } cases[] = {
      {"abc", CharacterSet::kUtf8, 3},
      {"", CharacterSet::kUtf8, 0},
      // é (C3 A9), Ж (D0 96): two bytes.
      {"ab\xC3", CharacterSet::kUtf8, 2},
      {"ab\xC3\xA9", CharacterSet::kUtf8, 4},
      {"\xD0\x96\xD0", CharacterSet::kUtf8, 2},
      // 王 (E7 8E 8B): three bytes.
      {"a\xE7", CharacterSet::kUtf8, 1},
      {"a\xE7\x8E", CharacterSet::kUtf8, 1},
      {"a\xE7\x8E\x8B", CharacterSet::kUtf8, 4},
      // 😀 (F0 9F 98 80): four bytes.
      {"a\xF0", CharacterSet::kUtf8, 1},
      {"a\xF0\x9F", CharacterSet::kUtf8, 1},
      {"a\xF0\x9F\x98", CharacterSet::kUtf8, 1},
      {"a\xF0\x9F\x98\x80", CharacterSet::kUtf8, 5},
      {"\xF0\x9F\x98", CharacterSet::kUtf8, 0},
      // What is no start of a character is left to the decoder's U+FFFD.
      {"a\x80\x80\x80\x80", CharacterSet::kUtf8, 5},
      {"a\xFF", CharacterSet::kUtf8, 2},
      {"a\xC0", CharacterSet::kUtf8, 2},
      // Undeclared: only where the rest is UTF-8 was a UTF-8 character cut.
      {"Jos\xC3\xA9 \xC3", CharacterSet::kUndeclared, 6},
      {"Jos\x82 \xC3", CharacterSet::kUndeclared, 6},
      // Every byte is a character of the single-byte sets and of ANSEL.
      {"ab\xC3", CharacterSet::kWindows1252, 3},
      {"ab\xC3", CharacterSet::kCodePage437, 3},
      {"ab\xC3", CharacterSet::kMacRoman, 3},
      {"ab\xC3", CharacterSet::kLatin9, 3},
      {"ab\xE2", CharacterSet::kAnsel, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeCharacterBytes(c.cut, c.set), c.whole) << "'" << c.cut << "'";
}

}  // namespace
}  // namespace talmo

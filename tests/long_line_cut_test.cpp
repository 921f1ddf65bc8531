#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/settings.h"
#include "conversion/file_conversion.h"
#include "conversion_fixture.h"
#include "test_support.h"

// A line longer than 255 characters cut where a character of the extract's
// set lies across the limit: the Unicode outputs end the value at its last
// whole character, the classic ones keep the 255 bytes; line by line and
// on threads alike, with the lines cut counted.
namespace talmo {
namespace {

using test::ConversionRig;
using test::Crlf;
using test::Repeat;

constexpr std::string_view kPlacePrefix = "2 PLAC ";

struct Outcome {
  std::string bytes;
  std::int64_t lines_cut = -1;
};

Settings PlaceOnly(int type) {
  Settings s;
  SetDefaults(s);
  s.OutputType = static_cast<std::uint16_t>(type);
  s.WantHeaders = false;
  s.DuplicateSpouses = false;
  test::WantOnly(s.IgiWanted, {IgiField::PLACE});
  s.FieldDelimiter = "";
  s.RecordDelimiter = "\n";
  return s;
}

Outcome Convert(const std::string& extract, int type, CharacterSet set, const ThreadPlan* plan) {
  const Settings settings = PlaceOnly(type);
  ConversionRig rig(extract, settings, nullptr, {2026, 12, 22});
  FileToConvert file = rig.File(IndexKind::IGI);
  file.characters = set;
  if (plan != nullptr) file.plan = plan;
  const ConversionResult result = ConvertFile(file);
  return {rig.sink.Bytes(), result.counts.lines_cut};
}

// `entries` christenings, each with the place line `place_line`.
std::string Extract(std::string_view char_name, const std::string& place_line, std::size_t entries) {
  return Crlf("0 HEAD\n1 SOUR IGI\n1 CHAR " + std::string(char_name) + "\n") +
         Repeat(Crlf("0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n1 CHR\n2 DATE 1 JAN 1800\n") + place_line + "\r\n" +
                    Crlf("0 @F1@ FAM\n"),
                entries) +
         Crlf("0 TRLR\n");
}

TEST(LongLineCut, TheUnicodeOutputsEndACutValueAtItsLastWholeCharacter) {
  const struct {
    const char* what;
    std::string_view char_name;
    CharacterSet set;
    std::string_view character;  // its bytes in the extract
    std::string_view decoded;    // as UTF-8
  } characters[] = {
      {"two bytes", "UTF-8", CharacterSet::kUtf8, "\xD0\x96", "Ж"},
      {"three bytes", "UTF-8", CharacterSet::kUtf8, "\xE7\x8E\x8B", "王"},
      {"four bytes", "UTF-8", CharacterSet::kUtf8, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"two bytes, undeclared", "", CharacterSet::kUndeclared, "\xC3\xA9", "é"},
      {"an ANSEL mark and its letter", "ANSEL", CharacterSet::kAnsel,
       "\xE2"
       "e",
       "é"},
      {"two ANSEL marks and their letter", "ANSEL", CharacterSet::kAnsel, "\xE8\xE2u", "ǘ"},
  };
  const ThreadPlan threads{2, 700, 3};
  constexpr std::size_t kEntries = 60;
  for (const auto& c : characters) {
    // `before` of the character's bytes come before the limit.
    for (std::size_t before = 0; before <= c.character.size(); ++before) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(before) + " bytes before the limit");
      const std::size_t filler = kMaxText - kPlacePrefix.size() - before;
      const std::string line = std::string(kPlacePrefix) + std::string(filler, 'x') + std::string(c.character) + "yyyy";
      const std::string extract = Extract(c.char_name, line, kEntries);
      const std::string place = std::string(filler, 'x') + std::string(before == c.character.size() ? c.decoded : "");
      for (const ThreadPlan* plan : {static_cast<const ThreadPlan*>(nullptr), &threads}) {
        SCOPED_TRACE(plan == nullptr ? "line by line" : "on threads");
        const Outcome csv = Convert(extract, kOutputCsv, c.set, plan);
        EXPECT_EQ(csv.bytes, "\xEF\xBB\xBF" + Repeat(place + "\r\n", kEntries));
        EXPECT_EQ(csv.lines_cut, kEntries);
        // The classic outputs keep the bytes up to the limit.
        const Outcome text = Convert(extract, kOutputDelimitedText, c.set, plan);
        EXPECT_EQ(text.bytes,
                  Repeat(line.substr(kPlacePrefix.size(), kMaxText - kPlacePrefix.size()) + "\n", kEntries) + "\x1A");
        EXPECT_EQ(text.lines_cut, kEntries);
      }
    }
  }
}

TEST(LongLineCut, AValueCutShortWhereNoLineWasCutStillEndsInAReplacement) {
  // A line of exactly 255 characters is whole: the UTF-8 it ends in is
  // ill-formed in the file itself.
  const std::string line = std::string(kPlacePrefix) + std::string(kMaxText - kPlacePrefix.size() - 1, 'x') + "\xC3";
  const Outcome csv = Convert(Extract("UTF-8", line, 1), kOutputCsv, CharacterSet::kUtf8, nullptr);
  EXPECT_EQ(csv.bytes, "\xEF\xBB\xBF" + std::string(kMaxText - kPlacePrefix.size() - 1, 'x') + "\uFFFD\r\n");
  EXPECT_EQ(csv.lines_cut, 0);
}

}  // namespace
}  // namespace talmo

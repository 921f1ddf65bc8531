/*
 * Checks that the character set an extract declares is read from its header and handed to the
 * writers made for its output. The header tests call the header reader alone on bytes held in
 * memory. The others run the whole driver over eight such inputs, with a writer source that
 * records the set given to each writer and passes the work on to the real makers. These runs are
 * repeated line by line, on threads and with files converted ahead, and the results must agree.
 * What the run says in its notes is compared too, for unknown set names and for cut lines.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "control/driver.h"
#include "conversion/files_ahead.h"
#include "conversion/kind_detection.h"
#include "conversion/thread_plan.h"
#include "conversion/writer_source.h"
#include "input/input_channel.h"
#include "platform/io_result.h"
#include "platform/key_source.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/memory_file_system.h"

// The character set an extract's header declares, and how it reaches the
// writers of the file's output.
namespace talmo {
namespace {

using test::Crlf;
using test::Repeat;

// Each byte followed by a NUL: UTF-16, little endian, without a mark.
std::string Widened(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // A byte above 7F becomes the code point of the same number: E2 is written as E2 00, which is
    // U+00E2. The text is thus not reinterpreted in the set its CHAR line names.
    out += c;
    out += '\0';
  }
  return out;
}

// Puts the bytes in a file of their own and reads the header through an input channel, as a
// conversion would. The check on opening is not fatal, so a failed open is reported and the read
// still goes ahead.
ExtractHeader HeaderOfBytes(const std::string& bytes) {
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", bytes);
  InputChannel input(fs);
  EXPECT_EQ(input.Open("A:IN.GED"), kIoOk);
  const ExtractHeader header = ReadExtractHeader(input);
  input.Close();
  return header;
}
ExtractHeader HeaderOf(std::string_view text) { return HeaderOfBytes(Crlf(text)); }

// The kind must still come from the SOUR line, wherever it stands, while the set is UTF-8 in every
// case. That holds without a byte order mark, without a CHAR line and even without a header, where
// the kind stays unknown.
TEST(ExtractHeader, AUtf16FileIsReadAsUtf8WhateverItsCharLineSays) {
  const struct {
    const char* what;
    std::string bytes;
    IndexKind kind;
  } cases[] = {
      {"little endian, a mark, CHAR ANSEL",
       test::Utf16Copy(Crlf("0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n0 TRLR\n"), false, true), IndexKind::IGI},
      {"big endian, no mark, CHAR UNICODE",
       test::Utf16Copy(Crlf("0 HEAD\n1 CHAR UNICODE\n1 SOUR SSDF\n0 TRLR\n"), true, false), IndexKind::SSDI},
      {"no CHAR line, CR alone", Widened("0 HEAD\r1 SOUR IGI\r0 TRLR\r"), IndexKind::IGI},
      {"no header", test::Utf16Copy(Crlf("0 @I1@ INDI\n1 CHAR ANSEL\n"), false, true), IndexKind::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExtractHeader header = HeaderOfBytes(c.bytes);
    EXPECT_EQ(header.kind, c.kind);
    EXPECT_EQ(header.characters, CharacterSet::kUtf8);
    EXPECT_TRUE(header.from_utf16);
  }
}

// An undeclared set has several causes, and the cases keep them apart. ASCII, a missing value and
// a CHAR line outside level 1 of the header all leave the unknown name empty; only a name that is
// not recognised is handed back, to be told to the user.
TEST(ExtractHeader, KindFromSourceAndSetFromTheFirstCharLineOfTheHeader) {
  const struct {
    const char* what;
    std::string_view text;
    IndexKind kind;
    CharacterSet characters;
    std::string_view unknown = "";  // the name, when it is not known
  } cases[] = {
      {"after SOUR", "0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n0 @I1@ INDI\n", IndexKind::IGI, CharacterSet::kAnsel},
      {"before SOUR", "0 HEAD\n1 CHAR UTF-8\n1 SOUR SSDF\n0 TRLR\n", IndexKind::SSDI, CharacterSet::kUtf8},
      {"lower case", "0 HEAD\n1 SOUR IGI\n1 CHAR ansel\n0 TRLR\n", IndexKind::IGI, CharacterSet::kAnsel},
      {"blanks after, a version below", "0 HEAD\n1 CHAR IBM PC  \n2 VERS 1\n1 SOUR IGI\n0 TRLR\n", IndexKind::IGI,
       CharacterSet::kCodePage437},
      {"absent", "0 HEAD\n1 SOUR IGI\n0 @I1@ INDI\n", IndexKind::IGI, CharacterSet::kUndeclared},
      {"not in the header", "0 HEAD\n1 SOUR IGI\n0 @I1@ INDI\n1 CHAR ANSEL\n", IndexKind::IGI,
       CharacterSet::kUndeclared},
      {"not at level 1", "0 HEAD\n1 SOUR IGI\n2 CHAR ANSEL\n0 TRLR\n", IndexKind::IGI, CharacterSet::kUndeclared},
      {"ASCII", "0 HEAD\n1 SOUR IGI\n1 CHAR ASCII\n0 TRLR\n", IndexKind::IGI, CharacterSet::kUndeclared},
      {"a name not known, blanks around it", "0 HEAD\n1 SOUR IGI\n1 CHAR  KOI8 R \n0 TRLR\n", IndexKind::IGI,
       CharacterSet::kUndeclared, "KOI8 R"},
      {"a name real files use", "0 HEAD\n1 SOUR IGI\n1 CHAR iso 8859-15\n0 TRLR\n", IndexKind::IGI,
       CharacterSet::kLatin9},
      {"the first of two", "0 HEAD\n1 CHAR ANSI\n1 CHAR UTF-8\n1 SOUR IGI\n0 TRLR\n", IndexKind::IGI,
       CharacterSet::kWindows1252},
      {"no value", "0 HEAD\n1 CHAR\n1 SOUR IGI\n0 TRLR\n", IndexKind::IGI, CharacterSet::kUndeclared},
      // The set is told even when the kind is not: the user may name that.
      {"unknown source", "0 HEAD\n1 SOUR PAF\n1 CHAR MACINTOSH\n0 TRLR\n", IndexKind::Unknown, CharacterSet::kMacRoman},
      {"no header", "0 @I1@ INDI\n1 CHAR ANSEL\n0 TRLR\n", IndexKind::Unknown, CharacterSet::kUndeclared},
      {"empty file", "", IndexKind::Unknown, CharacterSet::kUndeclared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExtractHeader header = HeaderOf(c.text);
    EXPECT_EQ(header.kind, c.kind);
    EXPECT_EQ(header.characters, c.characters);
    // Blanks around the name are dropped and those inside it kept: the value " KOI8 R " must come
    // back as "KOI8 R".
    EXPECT_EQ(header.unknown_characters, c.unknown);
    EXPECT_FALSE(header.from_utf16);
  }
}

// The output type's writers, each noted with the set it was made for;
// called from the conversion threads and the workers too.
class WatchedWriters final : public WriterSource {
 public:
  std::unique_ptr<IgiWriter> MakeIgi(const WriterContext& context) const override {
    Note(context);
    return MakeIgiWriter(context);
  }
  std::unique_ptr<SsdiWriter> MakeSsdi(const WriterContext& context) const override {
    Note(context);
    return MakeSsdiWriter(context);
  }
  // Gives a copy taken under the lock, so a test can walk the list without holding it.
  std::vector<CharacterSet> Made() const {
    std::lock_guard lock(mutex_);
    return made_;
  }

 private:
  void Note(const WriterContext& context) const {
    std::lock_guard lock(mutex_);
    made_.push_back(context.characters);
  }
  // Mutable because the making methods are const in the interface, yet each call has to lock and
  // add to the list.
  mutable std::mutex mutex_;
  // In the order the writers were made, which may vary between runs when several threads make
  // them. The tests therefore check the count and each element, not the sequence.
  mutable std::vector<CharacterSet> made_;
};

// One way of converting the files. The plans are only pointed to, so they must outlive the run; a
// null thread plan leaves the choice to the driver.
struct Pass {
  const char* what;
  const ThreadPlan* threads;
  const AheadPlan* ahead;
};

TEST(ExtractHeader, EveryWriterOfAFileIsMadeForTheSetItsHeaderDeclares) {
  // The literals are broken after the hex escapes on purpose. An escape takes in every hex digit
  // that follows, so "\xE2" joined to "es" would be read as E2E, which does not fit in a char.
  const std::string entries = Repeat(
      "0 @I1@ INDI\n1 NAME Dolor\xE2"
      "es /Garc\xE2\x69"
      "a/\n1 SEX F\n1 CHR\n2 DATE 3 JUL 1850\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n",
      40);
  const struct {
    std::string_view header;
    CharacterSet characters;
    // When set, the text is widened to UTF-16 before it is stored. The case that uses it declares
    // ANSEL and still expects UTF-8, since the bytes have been converted by the time a writer sees
    // them.
    bool utf16 = false;
  } files[] = {
      {"0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n", CharacterSet::kAnsel},
      {"0 HEAD\n1 CHAR UTF-8\n1 SOUR IGI\n", CharacterSet::kUtf8},
      {"0 HEAD\n1 SOUR IGI\n", CharacterSet::kUndeclared},
      {"0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n", CharacterSet::kUtf8, true},
  };
  const ThreadPlan threaded{2, 512, 3};
  const AheadPlan ahead{.workers = 2};
  const Pass passes[] = {{"line by line", nullptr, &kNoFilesAhead},
                         {"on threads", &threaded, &kNoFilesAhead},
                         {"converted ahead", nullptr, &ahead}};
  for (const Pass& pass : passes) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(pass.what) + ", " + std::string(file.header) + (file.utf16 ? " in UTF-16" : ""));
      // The file system, notes and writers are new for each combination, so the list of sets holds
      // those of a single run.
      MemoryFileSystem fs;
      fs.SetFile("A:TALMO.CFG", test::DefaultConfigBytes(kOutputDelimitedText));
      // Several files, so that workers have some to take ahead.
      const std::string text = Crlf(std::string(file.header) + entries + "0 TRLR\n");
      for (int i = 0; i < 8; ++i) fs.SetFile("A:IN" + std::to_string(i) + ".GED", file.utf16 ? Widened(text) : text);
      CellScreen screen;
      NoKeys keys;
      FixedClock clock({1997, 3, 14});
      std::ostringstream notes;
      WatchedWriters writers;
      Driver driver({.fs = fs,
                     .screen = screen,
                     .keys = keys,
                     .clock = clock,
                     .notes = &notes,
                     .threads = pass.threads,
                     .ahead = pass.ahead,
                     .writers = &writers});
      const std::vector<std::string> parameters = {"/GO"};
      ASSERT_EQ(driver.Run(parameters), 0) << notes.str();
      const std::vector<CharacterSet> made = writers.Made();
      // At least one writer a file. On threads there can be more: delimited
      // text rows stand alone, so a chunk a conversion thread converts has
      // its rows made by a writer of its own, made for the file's set too.
      EXPECT_GE(made.size(), 8u);
      // An empty list would pass this loop unnoticed; the count check before it rules that out.
      for (const CharacterSet set : made) EXPECT_EQ(set, file.characters);
    }
  }
}

// A pass over eight inputs, each made of `header` and `entries`, into
// `type`, with `parameters`; what the writers were made for and what the
// run said.
struct PassOutcome {
  // Starts at a value other than 0, so an outcome that was never filled in cannot pass for a
  // successful run.
  int status = -1;
  std::vector<CharacterSet> made;
  std::string notes;
};

// Everything the run used is local and gone on return, so the outcome carries copies. The status
// is left to the caller to check.
PassOutcome RunPass(const Pass& pass, int type, std::string_view header, const std::string& entries,
                    const std::vector<std::string>& parameters, bool utf16 = false) {
  MemoryFileSystem fs;
  fs.SetFile("A:TALMO.CFG", test::DefaultConfigBytes(type));
  const std::string text = Crlf(std::string(header) + entries + "0 TRLR\n");
  for (int i = 0; i < 8; ++i) fs.SetFile("A:IN" + std::to_string(i) + ".GED", utf16 ? Widened(text) : text);
  CellScreen screen;
  NoKeys keys;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  WatchedWriters writers;
  Driver driver({.fs = fs,
                 .screen = screen,
                 .keys = keys,
                 .clock = clock,
                 .notes = &notes,
                 .threads = pass.threads,
                 .ahead = pass.ahead,
                 .writers = &writers});
  PassOutcome outcome;
  outcome.status = driver.Run(parameters);
  outcome.made = writers.Made();
  outcome.notes = notes.str();
  return outcome;
}

// What the pass said of each input beyond its record line.
std::string NotesBesideRecords(const std::string& notes) {
  // A line counts as a record line if " records" stands anywhere in it, as in "SMITH.GED (IGI) ->
  // SMITH.TXT: 5 records". A new kind of note containing that word would be dropped here and
  // escape the tests.
  std::istringstream lines(notes);
  std::string beside;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" records") == std::string::npos) beside += line + "\n";
  return beside;
}

// Its longest line, the name, has 25 characters, so the cut-line cases can use it as text in which
// nothing is cut.
const std::string kEntries = Repeat(
    "0 @I1@ INDI\n1 NAME Dolor\xE2"
    "es /Garc\xE2\x69"
    "a/\n1 SEX F\n1 CHR\n2 DATE 3 JUL 1850\n"
    "0 @F1@ FAM\n1 CHIL @I1@\n",
    40);

// The three headers declare a known set, none, and a name that is not known. The last would
// normally bring a note for CSV, so the empty notes show that E= replaces the header's set before
// it is judged.
TEST(ExtractHeader, EGivesEveryInputOfTheRunTheSetItNamesWhateverItsHeaderSays) {
  const ThreadPlan threaded{2, 512, 3};
  const AheadPlan ahead{.workers = 2};
  const Pass passes[] = {{"line by line", nullptr, &kNoFilesAhead},
                         {"on threads", &threaded, &kNoFilesAhead},
                         {"converted ahead", nullptr, &ahead}};
  for (const Pass& pass : passes) {
    for (std::string_view header :
         {"0 HEAD\n1 SOUR IGI\n1 CHAR ANSEL\n", "0 HEAD\n1 SOUR IGI\n", "0 HEAD\n1 SOUR IGI\n1 CHAR KOI8\n"}) {
      SCOPED_TRACE(std::string(pass.what) + ", " + std::string(header));
      // Written in lower case and with an underscore, while the UTF-16 run below uses E=MACINTOSH:
      // neither the case of the letter nor one fixed spelling of the set is required.
      const PassOutcome outcome = RunPass(pass, kOutputCsv, header, kEntries, {"/GO", "e=Mac_Roman"});
      ASSERT_EQ(outcome.status, 0) << outcome.notes;
      EXPECT_GE(outcome.made.size(), 8u);
      for (const CharacterSet set : outcome.made) EXPECT_EQ(set, CharacterSet::kMacRoman);
      // The set is known: nothing is said of the header's.
      EXPECT_EQ(NotesBesideRecords(outcome.notes), "");
    }
    // A UTF-16 file's bytes are made UTF-8: E= does not make them another set.
    SCOPED_TRACE(std::string(pass.what) + ", UTF-16");
    const PassOutcome outcome =
        RunPass(pass, kOutputCsv, "0 HEAD\n1 SOUR IGI\n1 CHAR UNICODE\n", kEntries, {"/GO", "E=MACINTOSH"}, true);
    ASSERT_EQ(outcome.status, 0) << outcome.notes;
    EXPECT_GE(outcome.made.size(), 8u);
    for (const CharacterSet set : outcome.made) EXPECT_EQ(set, CharacterSet::kUtf8);
  }
}

TEST(ExtractHeader, ANameNotKnownIsToldOnceAFileWhereTheValuesAreDecoded) {
  const Pass line_by_line{"line by line", nullptr, &kNoFilesAhead};
  std::string told;
  // One line for each input, in the order IN0 to IN7. The whole text is compared, so a note that
  // is repeated, missing or out of order fails the test.
  for (int i = 0; i < 8; ++i)
    told += "IN" + std::to_string(i) +
            ".GED: character set 'KOI8-R' is not known; each value read as UTF-8 where valid, else code page 437\n";
  for (const int type : {kOutputCsv, kOutputXlsx, kOutputSqlite}) {
    SCOPED_TRACE(type);
    const PassOutcome outcome = RunPass(line_by_line, type, "0 HEAD\n1 SOUR IGI\n1 CHAR KOI8-R\n", kEntries, {"/GO"});
    ASSERT_EQ(outcome.status, 0) << outcome.notes;
    EXPECT_EQ(NotesBesideRecords(outcome.notes), told);
  }
  // The classic outputs keep the bytes: no rule is used to read them.
  const PassOutcome classic =
      RunPass(line_by_line, kOutputDelimitedText, "0 HEAD\n1 SOUR IGI\n1 CHAR KOI8-R\n", kEntries, {"/GO"});
  EXPECT_EQ(NotesBesideRecords(classic.notes), "");
}

TEST(CutLines, AFileWithLinesLongerThan255CharactersSaysHowManyOnce) {
  const ThreadPlan threaded{2, 512, 3};
  const AheadPlan ahead{.workers = 2};
  const Pass passes[] = {{"line by line", nullptr, &kNoFilesAhead},
                         {"on threads", &threaded, &kNoFilesAhead},
                         {"converted ahead", nullptr, &ahead}};
  // 7 characters and 300 more make 307, which is 52 over the limit. The "none" case takes the
  // first 255 of them, the longest line that is still kept whole.
  const std::string long_note = "1 NOTE " + std::string(300, 'n') + "\n";
  const struct {
    const char* what;
    // In the case of three, the long lines stand right after the header, in the middle and just
    // before the trailer. On threads they can fall to different chunks, and the file must still
    // report one total.
    std::string entries;
    std::string_view told;  // after the file's name
  } cases[] = {
      {"none", kEntries + long_note.substr(0, 255) + "\n", ""},
      {"one", kEntries + long_note, ": 1 line longer than 255 characters was cut\n"},
      {"three", long_note + kEntries + long_note + kEntries + long_note,
       ": 3 lines longer than 255 characters were cut\n"},
  };
  for (const Pass& pass : passes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(pass.what) + ", " + c.what);
      for (const int type : {kOutputDelimitedText, kOutputCsv}) {
        const PassOutcome outcome = RunPass(pass, type, "0 HEAD\n1 SOUR IGI\n", c.entries, {"/GO"});
        ASSERT_EQ(outcome.status, 0) << outcome.notes;
        std::string told;
        // With nothing to tell, the expected text stays empty instead of becoming eight bare file
        // names.
        if (!c.told.empty())
          for (int i = 0; i < 8; ++i) told += "IN" + std::to_string(i) + ".GED" + std::string(c.told);
        EXPECT_EQ(NotesBesideRecords(outcome.notes), told);
      }
    }
  }
}

}  // namespace
}  // namespace talmo

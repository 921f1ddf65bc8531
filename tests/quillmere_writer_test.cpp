#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "test_support.h"
#include "writers/quillmere_writer.h"

namespace talmo {
namespace {

constexpr std::size_t kBlock = 256;

// Padded with blanks or cut to `width`, written out here so the expected
// blocks do not lean on the writer's own helpers.
std::string Col(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string HeaderBlock(std::string_view count) {
  std::string block = " " + Col(count, 10) + "0" + std::string(244, ' ');
  return block;
}

std::string IgiBlock(std::string_view name, char sex, std::string_view number, char kind, std::string_view date,
                     std::string_view place, std::string_view relatives, std::string_view notes) {
  return Col("IGI", 19) + Col(name, 45) + sex + Col(number, 6) + Col(std::string(1, kind), 12) + Col(date, 15) +
         Col(place, 40) + Col(relatives, 51) + std::string(18, ' ') + Col(notes, 49);
}

std::string SsdfStart(std::string_view name, std::string_view number, char kind, std::string_view date,
                      std::string_view place) {
  return Col("SSDF", 19) + Col(name, 45) + " " + Col(number, 6) + Col(std::string(1, kind), 12) + Col(date, 15) +
         Col(place, 40);
}

IgiRecord Christening() {
  IgiRecord r;
  r.Surname = "Smith";
  r.GivenName = "John";
  r.Sex = 'M';
  r.Event = {'C', "12 MAR 1850", "Bristol, Gloucester, England"};
  r.FatherSurname = "Smith";
  r.FatherGiven = "William";
  r.MotherSurname = "Jones";
  r.MotherGiven = "Mary Ann";
  r.Baptism = {' ', "5 JUN 1975", "SLAKE"};  // ordinances are not written
  r.Notes = "Batch C012345 Sheet 12";
  return r;
}

SsdiRecord Deceased() {
  SsdiRecord r;
  r.Surname = "Kowalski";
  r.GivenName = "Walter";
  r.Birth = {'B', "14 FEB 1902", "Pennsylvania"};
  r.Death = {'D', "NOV 1978", "Pittsburgh, Allegheny, Pennsylvania"};
  r.SsNumber = "186-01-2345";
  r.ResidenceZip = "15212";
  r.ResidencePlace = "Pittsburgh, Allegheny, PA";
  r.BenefitZip = "15102";
  r.BenefitPlace = "Bethel Park";
  return r;
}

// Drives an IGI writer as a conversion does: each record numbered from the
// rows before it, from `first_count` on.
std::string WriteIgi(const std::vector<IgiRecord>& records, std::int64_t first_count = 0,
                     std::ostream* notes = nullptr) {
  return test::WrittenFile([&](MemorySink& sink) { return std::make_unique<QuillmereIgiWriter>(sink, notes); }, records,
                           first_count);
}

std::string WriteSsdi(const std::vector<SsdiRecord>& records, std::int64_t first_count = 0,
                      std::ostream* notes = nullptr) {
  return test::WrittenFile([&](MemorySink& sink) { return std::make_unique<QuillmereSsdiWriter>(sink, notes); },
                           records, first_count);
}

TEST(QuillmereWriter, EmptyIgiFileIsHeaderAndEndByte) {
  std::string file = WriteIgi({});
  ASSERT_EQ(file.size(), 257u);
  EXPECT_BYTES_EQ(HeaderBlock("0") + "\x1A", file);
}

TEST(QuillmereWriter, IgiRecordBlockAndCount) {
  IgiRecord marriage;
  marriage.Surname = "Brown";
  marriage.GivenName = "Thomas";
  marriage.Sex = 'M';
  marriage.Event = {'M', "3 OCT 1872", "Leeds"};
  marriage.SpouseSurname = "Green";
  marriage.SpouseGiven = "Elizabeth";
  std::string expected = HeaderBlock("2") +
                         IgiBlock("Smith, John", 'M', "1", 'C', "12 MAR 1850", "Bristol, Gloucester, England",
                                  "F- Smith, William  M- Jones, Mary Ann  ", "Batch C012345 Sheet 12") +
                         IgiBlock("Brown, Thomas", 'M', "2", 'M', "3 OCT 1872", "Leeds", "S- Green, Elizabeth  ", "") +
                         "\x1A";
  EXPECT_BYTES_EQ(expected, WriteIgi({Christening(), marriage}));
}

TEST(QuillmereWriter, TwelveRecordsCountFillsOffsetsOneAndTwo) {
  std::string file = WriteIgi(std::vector<IgiRecord>(12, Christening()));
  ASSERT_EQ(file.size(), 257u + 12 * kBlock);
  EXPECT_BYTES_EQ(HeaderBlock("12"), file.substr(0, kBlock));
  EXPECT_EQ(file.substr(kBlock * 12 + 65, 6), "12    ");
}

TEST(QuillmereWriter, SsdiRecordIsTwoBlocks) {
  SsdiRecord bare;  // labels stay when their values are empty
  std::string first = SsdfStart("Kowalski, Walter", "1", 'B', "14 FEB 1902", "Pennsylvania") +
                      Col("Social Security Number: 186-01-2345", 51) + std::string(67, ' ');
  std::string second = SsdfStart("Kowalski, Walter", "1", 'D', "NOV 1978", "Pittsburgh, Allegheny, Pennsylvania") +
                       Col("Residence: 15212 Pittsburgh, Allegheny, PA", 51) + std::string(18, ' ') +
                       Col("Benefit: 15102 Bethel Park", 49);
  std::string bare_first =
      SsdfStart(", ", "3", ' ', "", "") + Col("Social Security Number: ", 51) + std::string(67, ' ');
  std::string bare_second =
      SsdfStart(", ", "3", ' ', "", "") + Col("Residence:  ", 51) + std::string(18, ' ') + Col("Benefit:  ", 49);
  std::string file = WriteSsdi({Deceased(), Deceased(), bare});
  ASSERT_EQ(file.size(), 1793u);
  EXPECT_BYTES_EQ(HeaderBlock("6"), file.substr(0, kBlock));
  EXPECT_BYTES_EQ(first + second, file.substr(kBlock, 2 * kBlock));
  EXPECT_EQ(file.substr(3 * kBlock + 65, 6), "2     ");
  EXPECT_EQ(file.substr(4 * kBlock + 65, 6), "2     ");
  EXPECT_BYTES_EQ(bare_first + bare_second + "\x1A", file.substr(5 * kBlock));
}

// Every text at its longest, then none: the blocks are laid over one
// buffer, so the second record shows anything the first left behind.
TEST(QuillmereWriter, LongTextsLeaveNothingInTheNextRecord) {
  const std::string longest(255, 'x');
  IgiRecord full;
  full.Sex = 'F';
  full.Event = {'B', longest, longest};
  for (InlineText* text : {&full.Surname, &full.GivenName, &full.FatherSurname, &full.FatherGiven, &full.MotherSurname,
                           &full.MotherGiven, &full.SpouseSurname, &full.SpouseGiven, &full.Notes})
    *text = longest;
  std::string file = WriteIgi({full, IgiRecord{}});
  EXPECT_BYTES_EQ(IgiBlock(longest, 'F', "1", 'B', longest, longest, "F- " + longest, longest),
                  file.substr(kBlock, kBlock));
  EXPECT_BYTES_EQ(IgiBlock(", ", ' ', "2", ' ', "", "", "", ""), file.substr(2 * kBlock, kBlock));

  SsdiRecord deceased;
  deceased.Birth = {'B', longest, longest};
  deceased.Death = {'D', longest, longest};
  for (InlineText* text : {&deceased.Surname, &deceased.GivenName, &deceased.SsNumber, &deceased.ResidenceZip,
                           &deceased.ResidencePlace, &deceased.BenefitZip, &deceased.BenefitPlace})
    *text = longest;
  file = WriteSsdi({deceased, SsdiRecord{}});
  const std::string tail_first = Col("Social Security Number: ", 51) + std::string(67, ' ');
  const std::string tail_second = Col("Residence:  ", 51) + std::string(18, ' ') + Col("Benefit:  ", 49);
  EXPECT_BYTES_EQ(SsdfStart(longest, "1", 'B', longest, longest) + Col("Social Security Number: " + longest, 51) +
                      std::string(67, ' ') + SsdfStart(longest, "1", 'D', longest, longest) +
                      Col("Residence: " + longest, 51) + std::string(18, ' ') + Col("Benefit: " + longest, 49),
                  file.substr(kBlock, 2 * kBlock));
  EXPECT_BYTES_EQ(SsdfStart(", ", "2", ' ', "", "") + tail_first + SsdfStart(", ", "2", ' ', "", "") + tail_second,
                  file.substr(3 * kBlock, 2 * kBlock));
}

TEST(QuillmereWriter, RecordNumberColumn) {
  const struct {
    std::int64_t number;
    const char* column;
  } cases[] = {{0, "0     "},
               {1, "1     "},
               {9, "9     "},
               {10, "10    "},
               {99999, "99999 "},
               {100000, "100000"},
               {999999, "999999"},
               {1000000, "100000"},
               {1234567, "123456"},
               {-5, "-5    "},
               // where one digit more begins
               {100, "100   "},
               {999, "999   "},
               {1000, "1000  "},
               {9999, "9999  "},
               {10000, "10000 "}};
  for (const auto& c : cases) {
    char column[6];
    QuillmereFile::EncodeNumber(column, c.number);
    EXPECT_EQ(std::string(column, 6), c.column) << c.number;
  }
}

TEST(QuillmereWriter, NameIsCutAt45) {
  IgiRecord r = Christening();
  r.Surname = std::string(40, 'S');
  r.GivenName = "Johnathan";
  IgiRecord empty = Christening();
  empty.Surname.clear();
  empty.GivenName.clear();
  std::string file = WriteIgi({r, empty});
  EXPECT_EQ(file.substr(kBlock + 19, 46), std::string(40, 'S') + ", Joh" + "M");
  EXPECT_EQ(file.substr(2 * kBlock + 19, 46), ", " + std::string(43, ' ') + "M");
}

TEST(QuillmereWriter, RelativesText) {
  struct Case {
    const char* what;
    std::string father_surname, father_given, mother_surname, mother_given, spouse_surname, spouse_given;
    std::string text;
  };
  const std::string long_name(40, 'L');
  const std::vector<Case> cases = {
      {"none", "", "", "", "", "", "", ""},
      {"father", "Smith", "William", "", "", "", "", "F- Smith, William  "},
      {"spouse only", "", "", "", "", "Green", "Elizabeth", "S- Green, Elizabeth  "},
      {"all three in order", "Smith", "Wm", "Jones", "Ann", "Green", "Liz",
       "F- Smith, Wm  M- Jones, Ann  S- Green, Liz  "},
      // One name alone leaves the relative out.
      {"mother given only", "Smith", "William", "", "Mary", "", "", "F- Smith, William  "},
      {"mother surname only", "", "", "Jones", "", "", "", ""},
      {"father given only, spouse", "", "William", "", "", "Green", "Liz", "S- Green, Liz  "},
      {"cut at 51", long_name, "William", "Jones", "Ann", "", "", "F- " + long_name + ", William  M- Jones, Ann  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IgiRecord r = Christening();
    r.FatherSurname = c.father_surname;
    r.FatherGiven = c.father_given;
    r.MotherSurname = c.mother_surname;
    r.MotherGiven = c.mother_given;
    r.SpouseSurname = c.spouse_surname;
    r.SpouseGiven = c.spouse_given;
    std::string file = WriteIgi({r});
    EXPECT_EQ(file.substr(kBlock + 138, 51), Col(c.text, 51));
    EXPECT_EQ(file.substr(kBlock + 189, 18), std::string(18, ' '));
  }
}

// Past the importing program's 16-bit range the numbers stay true and one
// note says so; a number past six digits is cut by its column.
TEST(QuillmereWriter, NumbersPast16BitsStayTrueWithOneNote) {
  std::ostringstream notes;
  std::string file = WriteIgi({Christening(), Christening(), Christening()}, 32766, &notes);
  EXPECT_EQ(file.substr(kBlock + 65, 6), "32767 ");
  EXPECT_EQ(file.substr(2 * kBlock + 65, 6), "32768 ");
  EXPECT_EQ(file.substr(3 * kBlock + 65, 6), "32769 ");
  EXPECT_BYTES_EQ(HeaderBlock("32769"), file.substr(0, kBlock));
  std::string note = notes.str();
  EXPECT_NE(note.find("32767 IGI records"), std::string::npos) << note;
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << note;
  EXPECT_EQ(note.back(), '\n');

  std::ostringstream in_range;
  WriteIgi({Christening()}, 32766, &in_range);
  WriteSsdi({Deceased()}, 16382, &in_range);
  EXPECT_EQ(in_range.str(), "");

  std::ostringstream ssdi_notes;
  file = WriteSsdi({Deceased(), Deceased()}, 16382, &ssdi_notes);
  EXPECT_BYTES_EQ(HeaderBlock("32768"), file.substr(0, kBlock));
  EXPECT_EQ(file.substr(3 * kBlock + 65, 6), "16384 ");
  EXPECT_EQ(file.substr(4 * kBlock + 65, 6), "16384 ");
  EXPECT_NE(ssdi_notes.str().find("16383 SSDI records"), std::string::npos) << ssdi_notes.str();

  file = WriteIgi({Christening()}, 999999);
  EXPECT_EQ(file.substr(kBlock + 64, 8), "M100000C");
  EXPECT_BYTES_EQ(HeaderBlock("1000000"), file.substr(0, kBlock));
}

// Our own block check over a real batch run of the samples: 256-byte blocks
// of text without line ends, the block count at offset 1, record numbers
// that follow the records (both halves of a duplicated marriage share one).
TEST(QuillmereWriter, BatchRunOverSamplesGivesWellFormedBlocks) {
  test::TempDir dir;
  for (const char* name : {"SMITH.GED", "KOWALSKI.GED"})
    test::WriteFile(dir / name, test::ReadFile(std::string(TALMO_SOURCE_DIR) + "/samples/" + name));
  test::WriteFile(dir / "TALMO.CFG", test::DefaultConfigBytes(2));
  test::RunOptions options;
  options.env["TALMO_DRIVE_A"] = dir.Path();
  test::RunResult run = test::RunTalmo({"/GO", "C=" + (dir / "TALMO.CFG")}, options);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  for (const char* name : {"SMITH.DAT", "KOWALSKI.DAT"}) {
    SCOPED_TRACE(name);
    const bool ssdi = std::string(name) == "KOWALSKI.DAT";
    std::string file = test::ReadFile(dir / name);
    ASSERT_EQ(file.size() % kBlock, 1u);
    EXPECT_EQ(file.back(), '\x1A');
    EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos);
    const std::size_t blocks = file.size() / kBlock - 1;
    ASSERT_GT(blocks, 0u);
    EXPECT_BYTES_EQ(HeaderBlock(std::to_string(blocks)), file.substr(0, kBlock));
    std::vector<int> numbers;
    for (std::size_t b = 1; b <= blocks; ++b) {
      std::string_view block = std::string_view(file).substr(b * kBlock, kBlock);
      EXPECT_EQ(block.substr(0, 19), Col(ssdi ? "SSDF" : "IGI", 19));
      EXPECT_NE(block.substr(19, 45).find(", "), std::string_view::npos);
      EXPECT_EQ(block.substr(189, 18), std::string(18, ' '));
      numbers.push_back(std::stoi(std::string(block.substr(65, 6))));
    }
    if (ssdi) {
      ASSERT_EQ(blocks % 2, 0u);
      for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i / 2 + 1));
    } else {
      // SMITH.GED: a christening, a birth, a marriage written from both
      // sides, a christening.
      EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 3, 5}));
      std::string spouse(file.substr(4 * kBlock + 19, 45));
      spouse.erase(spouse.find_last_not_of(' ') + 1);
      EXPECT_EQ(file.substr(3 * kBlock + 138, 51), Col("S- " + spouse + "  ", 51));
    }
  }
}

}  // namespace
}  // namespace talmo

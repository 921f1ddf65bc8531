/*
 * Checks what the program knows about each output type and that the writer factories follow the
 * type in the settings. The first test compares the lookup functions with a table of expected
 * rows, the second lets both factories write a header into memory and looks at its first bytes. A
 * new type or a changed property has to be entered in these tables too.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/output_formats.h"
#include "config/settings.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

TEST(OutputFormats, EachTypesRow) {
  struct Case {
    int type;
    const char* text;
    const char* extension;
    const char* name;
    bool header_always;
    bool own_file;
    bool rows_alone;
  };
  // The last three rows are numbers outside the valid range: just below it, just above it and 255.
  // They must give empty texts and false instead of a neighbour's row.
  const Case cases[] = {
      {1, "dBase               <.DBF>", "DBF", "dBase", true, false, true},
      {2, "Quillmere           <.DAT>", "DAT", "Quillmere", true, false, false},
      {3, "Formatted Text      <.TXT>", "TXT", "Formatted Text", false, false, true},
      {4, "Delimited Text      <.TXT>", "TXT", "Delimited Text", false, false, true},
      {5, "Lotus 1-2-3         <.WKS>", "WKS", "Lotus 1-2-3", true, false, false},
      {6, "CSV (UTF-8)         <.CSV>", "CSV", "CSV (UTF-8)", true, false, true},
      {7, "Excel workbook      <.XLSX>", "XLSX", "Excel workbook", true, true, false},
      {8, "SQLite database     <.DB>", "DB", "SQLite database", false, true, false},
      {0, "", "", "", false, false, false},
      {9, "", "", "", false, false, false},
      {255, "", "", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "output type " << c.type);
    EXPECT_EQ(OutputTypeListText(c.type), c.text);
    EXPECT_EQ(OutputExtension(c.type), c.extension);
    EXPECT_EQ(OutputTypeName(c.type), c.name);
    // Validity has no column of its own: an empty extension in the table marks an invalid type.
    EXPECT_EQ(IsValidOutputType(c.type), c.extension[0] != '\0');
    EXPECT_EQ(HeaderAlwaysWritten(c.type), c.header_always);
    EXPECT_EQ(MakesItsOwnFile(c.type), c.own_file);
    EXPECT_EQ(RowsStandAlone(c.type), c.rows_alone);
  }
  // Type 9 is listed above as invalid, so adding a ninth type means changing both that row and
  // this count.
  EXPECT_EQ(kOutputTypeCount, 8);
}

// The factory's makers for each type write that type's file: how each of
// the formats written into memory starts, with its column titles (the
// workbook and the database are made by name, in their own tests).
TEST(OutputFormats, TheFactoryMakesEachTypesWriter) {
  struct Case {
    int type;
    std::string start;
  };
  // The worksheet's start holds zero bytes, so its length of 4 is given: built from the bare
  // literal, the string would end at the first zero and match anything.
  const Case cases[] = {
      {kOutputDbase, "\x03"},
      {kOutputQuillmere, "           0 "},  // the record count, filled in at the end
      {kOutputFormattedText, "Surname "},
      {kOutputDelimitedText, "Surname@"},
      {kOutputWorksheet, std::string("\0\0\2\0", 4)},
      {kOutputCsv,
       "\xEF\xBB\xBF"
       "Surname,"},
  };
  FixedClock clock({2026, 12, 22});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "output type " << c.type);
    Settings settings;
    SetDefaults(settings);
    settings.OutputType = static_cast<std::uint16_t>(c.type);
    MemorySink igi;
    MemorySink ssdi;
    // The returned writer is a temporary that is gone when the statement ends, so the sinks are
    // examined only after that.
    MakeIgiWriter({igi, settings, clock, nullptr})->WriteHeader();
    MakeSsdiWriter({ssdi, settings, clock, nullptr})->WriteHeader();
    EXPECT_TRUE(igi.Bytes().starts_with(c.start)) << testing::PrintToString(igi.Bytes().substr(0, 16));
    EXPECT_TRUE(ssdi.Bytes().starts_with(c.start)) << testing::PrintToString(ssdi.Bytes().substr(0, 16));
  }
}

}  // namespace
}  // namespace talmo

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "output/byte_sink.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

// The delimited writer lays rows out in a buffer sized for rows of line
// length texts; long delimiters between full-length texts make rows longer
// than that, and they must still come out whole.
TEST(DelimitedRows, RowsLongerThanTheRowBufferAreWrittenWhole) {
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = kOutputDelimitedText;
  settings.WantHeaders = false;
  settings.IgiWanted.fill(true);
  settings.FieldDelimiter = "<" + std::string(253, 'f') + ">";
  settings.RecordDelimiter = "<end of record>";

  IgiRecord record;
  record.Surname = std::string(255, 's');
  record.GivenName = std::string(255, 'g');
  record.Notes = std::string(255, 'n');
  record.Event.Place = "Leeds";
  const std::string full(255, 'x');
  for (InlineText* text :
       {&record.FatherGiven, &record.FatherSurname, &record.MotherGiven, &record.MotherSurname, &record.SpouseGiven,
        &record.SpouseSurname, &record.Baptism.Date, &record.Baptism.Place, &record.Endowment.Date,
        &record.Endowment.Place, &record.Sealing.Date, &record.Sealing.Place})
    *text = full;
  std::string expected;
  const std::string values[] = {std::string(record.Surname),
                                std::string(record.GivenName),
                                " ",
                                " ",
                                "",
                                "",
                                "",
                                "Leeds",
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                full,
                                std::string(record.Notes)};
  for (const std::string& v : values) expected += v + settings.FieldDelimiter;
  expected.resize(expected.size() - settings.FieldDelimiter.size());
  expected += "<end of record>";
  ASSERT_GT(expected.size(), 8192u);

  MemorySink sink;
  FixedClock clock({1997, 3, 14});
  auto writer = MakeIgiWriter({sink, settings, clock, nullptr});
  writer->WriteRecord(record, {1, 0});
  writer->WriteRecord(record, {2, 1});
  writer->WriteTrailer(2);
  EXPECT_BYTES_EQ(expected + expected + "\x1A", sink.Bytes());
}

}  // namespace
}  // namespace talmo

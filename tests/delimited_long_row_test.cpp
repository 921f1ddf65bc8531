#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "input/byte_sink.h"
#include "platform/clock.h"
#include "test_support.h"
#include "writers/writer_factory.h"

namespace talmo {
namespace {

// The delimited writer lays rows out in a buffer sized for texts of line
// length; records built in memory can hold far longer texts, and their rows
// must still come out whole.
TEST(DelimitedRows, RowsLongerThanTheRowBufferAreWrittenWhole) {
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = kOutputDelimitedText;
  settings.WantHeaders = false;
  settings.IgiWanted.fill(true);
  settings.FieldDelimiter = "<field>";
  settings.RecordDelimiter = "<end of record>";

  IgiRecord record;
  record.Surname = std::string(5000, 's');
  record.GivenName = std::string(3000, 'g');
  record.Notes = std::string(9000, 'n');
  record.Event.Place = "Leeds";
  std::string expected;
  const std::string values[] = {record.Surname, record.GivenName, " ", " ", "", "", "", "Leeds", "", "", "",
                                "",             "",               "",  "",  "", "", "", "",      "", record.Notes};
  for (const std::string& v : values) expected += v + "<field>";
  expected.resize(expected.size() - 7);
  expected += "<end of record>";

  MemorySink sink;
  std::int64_t count = 0;
  FixedClock clock({1997, 3, 14});
  auto writer = MakeIgiWriter({sink, settings, count, clock, nullptr});
  writer->WriteRecord(record);
  writer->WriteRecord(record);
  writer->WriteTrailer();
  EXPECT_BYTES_EQ(expected + expected + "\x1A", sink.bytes());
}

}  // namespace
}  // namespace talmo

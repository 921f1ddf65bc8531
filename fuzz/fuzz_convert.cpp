// Arbitrary bytes as an input file: both converters into every output
// format made in memory (the five classic ones and CSV, its values decoded
// from the set the header names; the workbook and the database are files
// their libraries make, tested apart), each also on several threads against
// its line-by-line run, and a whole batch run (kind detection, the converter
// it picks, the output channel) on an in-memory disk. The last three bytes
// choose the settings, the output formats, the size of the pieces the disk
// hands over and whether the user stops the file; the two before them the
// threads, chunk size and window of the run on threads; the rest is the
// file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/field_tables.h"
#include "config/settings.h"
#include "conversion/file_conversion.h"
#include "conversion/kind_detection.h"
#include "fuzz_support.h"
#include "igi/igi_record.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/utf8.h"
#include "screens/progress_window.h"
#include "ssdi/ssdi_record.h"
#include "tests/support/memory_file_system.h"
#include "ui/palette.h"
#include "writers/writer_factory.h"

namespace talmo::fuzz {
namespace {

// "Next file" after `line` lines; never when 0.
class StopAfter final : public StopSignal {
 public:
  explicit StopAfter(int line) : StopSignal(line != 0), line_(line) {}
  bool Pending() override { return true; }
  bool StopRequested() override {
    if (line_ == 0 || ++asked_ < line_) return false;
    stopped_ = true;
    return true;
  }
  bool Stopped() const { return stopped_; }

 private:
  int line_;
  int asked_ = 0;
  bool stopped_ = false;
};

template <std::size_t N>
void ChooseWanted(std::array<bool, N>& wanted, unsigned mode, unsigned pattern) {
  for (std::size_t i = 0; i < N; ++i) {
    if (mode == 1) wanted[i] = true;
    if (mode == 2) wanted[i] = false;
    if (mode == 3) wanted[i] = ((pattern >> (i % 8)) & 1) != 0;
  }
}

template <std::size_t N>
void ChooseLayout(std::array<FieldLayout, N>& layout, unsigned widths, unsigned gaps, unsigned seed) {
  for (std::size_t i = 0; i < N; ++i) {
    unsigned mixed = (seed * static_cast<unsigned>(i + 7) + 3 * static_cast<unsigned>(i)) % 255;
    if (widths == 1) layout[i].Width = 1;
    if (widths == 2) layout[i].Width = 255;
    if (widths == 3) layout[i].Width = static_cast<std::uint16_t>(1 + mixed);
    if (gaps == 1) layout[i].Gap = 0;
    if (gaps == 2) layout[i].Gap = 255;
    if (gaps == 3) layout[i].Gap = static_cast<std::uint16_t>(mixed);
  }
}

Settings SettingsFrom(unsigned options, unsigned layout) {
  Settings s;
  SetDefaults(s);
  s.WantHeaders = (options & 1) != 0;
  s.DuplicateSpouses = (options & 2) != 0;
  ChooseWanted(s.IgiWanted, (options >> 2) & 3, layout);
  ChooseWanted(s.SsdiWanted, (options >> 2) & 3, layout ^ 0x5A);
  ChooseLayout(s.IgiLayout, layout & 3, (layout >> 2) & 3, layout);
  ChooseLayout(s.SsdiLayout, layout & 3, (layout >> 2) & 3, layout ^ 0xA5);
  switch ((layout >> 4) & 3) {
    case 1:
      s.FieldDelimiter = "";
      s.RecordDelimiter = "";
      break;
    case 2:
      s.FieldDelimiter = "@@@@@@@@@@";
      s.RecordDelimiter = "^\r\n^\r\n^\r\n^";
      break;
    case 3:
      s.FieldDelimiter = ",";
      s.RecordDelimiter = "\r\n";
      break;
    default: break;
  }
  return s;
}

std::uint32_t Word(const std::string& b, std::size_t at, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// The records of a CSV file read as RFC 4180 has it (a CR or LF inside
// quotes is part of its field), each ended by CR LF; -1 when a record is
// not so ended, has other than `fields` fields, or a quote stands anywhere
// but around a whole field.
std::int64_t CsvRecords(std::string_view csv, std::size_t fields) {
  std::int64_t records = 0;
  std::size_t at = 0;
  while (at < csv.size()) {
    for (std::size_t field = 1;; ++field) {  // a field, then its comma or the record's end
      if (at < csv.size() && csv[at] == '"') {
        for (++at;; at += 2) {
          at = csv.find('"', at);
          if (at == std::string_view::npos) return -1;
          if (at + 1 >= csv.size() || csv[at + 1] != '"') break;
        }
        ++at;
      } else {
        const std::size_t end = csv.find_first_of(",\"\r\n", at);
        at = end == std::string_view::npos ? csv.size() : end;
        if (at < csv.size() && csv[at] == '"') return -1;
      }
      if (at < csv.size() && csv[at] == ',') {
        ++at;
        continue;
      }
      if (csv.substr(at, 2) != "\r\n" || field != fields) return -1;
      at += 2;
      ++records;
      break;
    }
  }
  return records;
}

// The shape of a finished dBase table or Quillmere file follows from the
// number of records handed to the writer; a CSV file is UTF-8 whatever the
// extract held, with a record per row.
void CheckShape(int type, bool igi, const Settings& settings, const std::string& out, std::int64_t records,
                bool finished) {
  const std::uint64_t n = static_cast<std::uint64_t>(records);
  if (type == kOutputDbase) {
    Require(out.size() >= 32, "dBase header");
    const std::uint64_t header = Word(out, 8, 2), record = Word(out, 10, 2);
    Require(out.size() == header + n * record + (finished ? 1 : 0), "dBase size from header and count");
    if (finished) {
      Require(Word(out, 4, 4) == static_cast<std::uint32_t>(n), "dBase record count");
      Require(out.back() == '\x1A', "dBase end mark");
    }
  } else if (type == kOutputQuillmere) {
    const std::uint64_t blocks = igi ? n : 2 * n;
    Require(out.size() == 256 * (1 + blocks) + (finished ? 1 : 0), "Quillmere size from count");
    if (finished) Require(out.back() == '\x1A', "Quillmere end mark");
  } else if (type == kOutputCsv) {
    Require(out.starts_with("\xEF\xBB\xBF"), "CSV byte order mark");
    Require(IsValidUtf8(out), "CSV is UTF-8");
    const auto& wanted = igi ? std::span<const bool>(settings.IgiWanted) : std::span<const bool>(settings.SsdiWanted);
    // The wanted fields, and an ISO date for each split date with a part wanted.
    std::size_t columns = static_cast<std::size_t>(std::count(wanted.begin(), wanted.end(), true));
    const std::vector<int> date_parts =
        igi ? std::vector<int>{static_cast<int>(IgiField::DAY_MONTH)}
            : std::vector<int>{static_cast<int>(SsdiField::BIRTH_DM), static_cast<int>(SsdiField::DEATH_DM)};
    for (const int first : date_parts) {
      const auto at = static_cast<std::size_t>(first);
      if (wanted[at] || wanted[at + 1] || wanted[at + 2]) ++columns;
    }
    const std::int64_t rows = columns > 0 ? records + (settings.WantHeaders ? 1 : 0) : 0;
    Require(CsvRecords(std::string_view(out).substr(3), columns) == rows,
            "CSV records of the wanted fields, from the count");
  } else if (type == kOutputWorksheet) {
    // A chain of records (type, length, data) from the beginning-of-file
    // record to the end-of-file record, nothing after it.
    std::size_t at = 0;
    std::uint32_t first = 0xFFFF, last = 0xFFFF;
    while (at + 4 <= out.size()) {
      last = Word(out, at, 2);
      if (at == 0) first = last;
      at += 4 + Word(out, at + 2, 2);
    }
    Require(at == out.size(), "worksheet records fill the file");
    Require(first == 0, "worksheet begins with BOF");
    if (finished) Require(last == 1, "worksheet ends with EOF");
  }
}

// The line format, read the plain way: a line ends at CR, at LF, or at a
// CR LF or LF CR pair (taken from the left), character 26 ends the file, a
// line yields at most 255 characters and the rest of it is skipped.
std::vector<std::string> ReferenceLines(std::string_view file) {
  file = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < file.size()) {
    const std::size_t end = std::min(file.find_first_of("\r\n", pos), file.size());
    lines.emplace_back(file.substr(pos, std::min<std::size_t>(end - pos, 255)));
    if (end == file.size()) break;
    pos = end + 1;
    if (pos < file.size() && (file[pos] == '\r' || file[pos] == '\n') && file[pos] != file[end]) ++pos;
  }
  return lines;
}

// The file's text as the readers see it, decoded the plain way: a UTF-16
// file (a byte order mark, or "0" and a NUL byte either way round first)
// in UTF-8, a surrogate without its partner or an odd last byte U+FFFD; any
// other file as it is.
std::string ReferenceText(std::string_view file) {
  if (file.size() < 2) return std::string(file);
  const auto a = static_cast<unsigned char>(file[0]), b = static_cast<unsigned char>(file[1]);
  const bool big = (a == 0xFE && b == 0xFF) || (a == 0 && b == '0');
  if (!big && !(a == 0xFF && b == 0xFE) && !(a == '0' && b == 0)) return std::string(file);
  const std::size_t start = a == '0' || b == '0' ? 0 : 2;
  std::vector<std::uint32_t> units;
  for (std::size_t at = start; at + 1 < file.size(); at += 2) {
    const auto first = static_cast<unsigned char>(file[at]), second = static_cast<unsigned char>(file[at + 1]);
    units.push_back(big ? (first << 8 | second) : (second << 8 | first));
  }
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(text, c);
  }
  if ((file.size() - start) % 2 != 0) AppendUtf8(text, 0xFFFD);
  return text;
}

// The channel gives the same lines, counts them, and finds the end exactly
// after the last one, whatever pieces the disk hands over.
void CheckLines(InputChannel& input, std::string_view file) {
  std::int64_t bytes = 0;
  for (const std::string& expected : ReferenceLines(file)) {
    Require(!input.AtEnd(), "not at the end before a line");
    Require(input.NextLine() == expected, "the same line");
    bytes += static_cast<std::int64_t>(expected.size()) + 2;
  }
  Require(input.AtEnd(), "at the end after the last line");
  Require(input.QuietLine().empty(), "past the end an empty line");
  Require(input.AtEnd(), "still at the end");
  Require(input.BytesRead() == bytes, "bytes counted with two for each line end");
}

// What a conversion leaves: the file's bytes, the record count and the
// progress window's rows.
struct Outcome {
  std::string bytes;
  std::int64_t records = 0;
  std::string window;
};

std::string WindowRows(const CellScreen& screen) {
  std::string rows;
  for (int row = 11; row <= 17; ++row) rows += screen.RowText(row) + "\n";
  return rows;
}

// Line by line when `plan` is null (fills `stopped`), else on threads, which
// only run when nobody can stop them.
Outcome ConvertInMemory(InputChannel& input, const Settings& settings, bool igi, CharacterSet characters, int stop_line,
                        const ThreadPlan* plan = nullptr, bool* stopped = nullptr) {
  CellScreen screen;
  Palette palette;
  ProgressWindow window(screen, palette);
  window.Open();
  StopAfter stop(plan == nullptr ? stop_line : 0);
  MemorySink sink;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  const FileToConvert file{.kind = igi ? IndexKind::IGI : IndexKind::SSDI,
                           .settings = settings,
                           .input = input,
                           .output = sink,
                           .progress = window,
                           .stop = stop,
                           .clock = clock,
                           .notes = &notes,
                           .input_file_name = "IN.GED",
                           .output_name = "A:IN.TXT",
                           .plan = plan != nullptr ? plan : &kLineByLine,
                           .characters = characters};
  const WriterContext context{sink, settings, clock, &notes, characters};
  ConversionResult result;
  std::int64_t handed = 0, trailer_rows = 0, capacity = 0;
  int trailers = 0;
  if (igi) {
    auto writer = MakeIgiWriter(context);
    CheckedIgiWriter checked(*writer);
    result = ConvertIgi(file, checked);
    Require(result.counts.births + result.counts.marriages <= result.counts.records,
            "births and marriages are records");
    handed = checked.Records();
    trailers = checked.Trailers();
    trailer_rows = checked.TrailerRows();
    capacity = checked.RowCapacity();
  } else {
    auto writer = MakeSsdiWriter(context);
    CheckedSsdiWriter checked(*writer);
    result = ConvertSsdi(file, checked);
    handed = checked.Records();
    trailers = checked.Trailers();
    trailer_rows = checked.TrailerRows();
    capacity = checked.RowCapacity();
  }
  const std::int64_t count = result.counts.records;
  const Outcome outcome{sink.Bytes(), count, WindowRows(screen)};
  if (stopped != nullptr) *stopped = result.stopped;
  Require(result.stopped == stop.Stopped(), "a stop is reported as such");
  Require(trailers == (result.stopped ? 0 : 1), "a trailer exactly when the file was read to its end");
  Require(result.stopped || trailer_rows == count, "the trailer has the record count");
  // On threads the file is read in chunks past the channel's own buffer,
  // and the rows a full file leaves out are only counted.
  if (plan == nullptr) Require(result.stopped || input.AtEnd(), "read to the end");
  Require(handed == count || (plan != nullptr && handed >= capacity), "the record count is the records written");
  if (result.stopped && !HeaderAlwaysWritten(settings.OutputType)) return outcome;
  CheckShape(settings.OutputType, igi, settings, sink.Bytes(), count, !result.stopped);
  return outcome;
}

// The run on threads gives what the line-by-line run gave.
void CheckParallel(const Outcome& expected, const Outcome& actual) {
  if (actual.bytes != expected.bytes) {
    std::size_t at = 0;
    while (at < actual.bytes.size() && at < expected.bytes.size() && actual.bytes[at] == expected.bytes[at]) ++at;
    std::fprintf(stderr, "line by line %zu bytes, on threads %zu, first difference at %zu\n", expected.bytes.size(),
                 actual.bytes.size(), at);
    Fail("on threads the same bytes");
  }
  if (actual.records != expected.records) {
    std::fprintf(stderr, "line by line %lld records, on threads %lld\n", static_cast<long long>(expected.records),
                 static_cast<long long>(actual.records));
    Fail("on threads the same record count");
  }
  if (actual.window != expected.window) {
    std::fprintf(stderr, "line by line:\n%son threads:\n%s", expected.window.c_str(), actual.window.c_str());
    Fail("on threads the same progress window");
  }
}

}  // namespace
}  // namespace talmo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talmo;
  using namespace talmo::fuzz;
  FuzzedDataProvider provider(data, size);
  const unsigned options = provider.ConsumeIntegral<std::uint8_t>();
  const unsigned layout = provider.ConsumeIntegral<std::uint8_t>();
  const unsigned types = provider.ConsumeIntegral<std::uint8_t>();
  const unsigned shape = provider.ConsumeIntegral<std::uint16_t>();
  // Chunk sizes under the smallest the conversion takes are raised to it;
  // the writing thread converts chunks of its own in each of its ways.
  const ThreadPlan plan{1 + static_cast<int>(shape % 3), 1 + (shape / 9) % 2000, 2 + (shape / 3) % 3,
                        static_cast<WritingThreadShare>((shape / 18000) % 3)};
  const std::string file = provider.ConsumeRemainingBytesAsString();

  static constexpr std::size_t kChunks[] = {std::numeric_limits<std::size_t>::max(), 1, 2, 3, 255, 256, 257, 4093};
  MemoryFileSystem fs;
  fs.SetReadChunk(kChunks[(options >> 4) & 7]);
  fs.SetFile("A:\\IN.GED", file);
  const int stop_line = (options & 0x80) != 0 ? static_cast<int>(layout) + 1 : 0;

  // One output type for each converter per input (0 is no valid type and
  // writes nothing); over a run every pairing comes up.
  Settings settings = SettingsFrom(options, layout);
  InputChannel input(fs);
  Require(input.Open("A:IN.GED") == 0, "open");
  CheckLines(input, ReferenceText(file));
  // The character set the header names, which the CSV values are decoded from.
  Require(input.Open("A:IN.GED") == 0, "open");
  const CharacterSet characters = ReadExtractHeader(input).characters;
  for (bool igi : {true, false}) {
    settings.OutputType = static_cast<std::uint16_t>(igi ? types % 7 : (types / 7) % 7);
    Require(input.Open("A:IN.GED") == 0, "open");
    bool stopped = false;
    Outcome expected = ConvertInMemory(input, settings, igi, characters, stop_line, nullptr, &stopped);
    if (stopped) {
      Require(input.Open("A:IN.GED") == 0, "open");
      expected = ConvertInMemory(input, settings, igi, characters, 0);
    }
    Require(input.Open("A:IN.GED") == 0, "open");
    CheckParallel(expected, ConvertInMemory(input, settings, igi, characters, 0, &plan));
  }
  Require(input.Close() == 0, "close");

  // The batch run, with these settings in its configuration file.
  settings.OutputType = static_cast<std::uint16_t>(1 + (options ^ layout) % 6);
  fs.SetFile("A:\\TALMO.CFG", EncodeConfiguration(settings));
  // Every other input also runs the batch on threads.
  const std::string output = RunBatch(fs, shape % 2 != 0 ? &plan : nullptr);
  Require(output.empty(), "nothing fails on a disk in memory");
  Require(*fs.Find("A:IN.GED") == file, "the input is unchanged");
  Require(fs.Find(std::string("A:IN.") + std::string(OutputExtension(settings.OutputType))) != nullptr,
          "an output file");
  Require(fs.OpenHandles() == 0, "every file closed");
  return 0;
}

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/conversion_progress.h"
#include "conversion/made_entries.h"
#include "conversion/row_bytes.h"
#include "conversion/share_result.h"
#include "writers/record_writer.h"

// What a conversion thread's walk hands its entries to, and how the writing
// thread hands what it made on to the file's output, once for both kinds
// (record_kinds.h holds what differs): kept as records, which the file's
// record output writes again; or, where the file's rows stand alone
// (config/output_formats.h), made into rows' bytes, which the file's writer
// takes as they are.
namespace talmo {

// An output that keeps each entry the rules hand on in `entries`, and
// counts it in `made` as the file's output would.
template <typename Kind>
struct KeepEntry {
  MadeEntries* entries;
  ProgressCounts* made;
  void operator()(char entry, const typename Kind::Record& record) const {
    entries->template Add<typename Kind::Record, Kind>(entry, record);
    Kind::Tally(entry, *made);
  }
};
template <typename Kind>
using Keeping = typename Kind::template EntriesTo<KeepEntry<Kind>>;

// Hands `count` kept entries, which counted `made`, on to `output`,
// through `record`; those the file has no room for are only counted, all
// at once and without being read (a worksheet holds the first 65536 rows
// of a file of millions).
// Inlined where the writing thread walks, as its own walk's outputs are.
template <typename Kind>
[[gnu::always_inline]] inline void HandOnEntries(MadeEntries::Reader& reader, std::size_t count, const MadeCounts& made,
                                                 typename Kind::RecordOutput& output, typename Kind::Record& record) {
  const std::int64_t capacity = output.RowCapacity();
  ProgressCounts written;
  std::size_t i = 0;
  for (; i < count && output.Rows() < capacity; ++i) {
    const char entry = reader.Next<typename Kind::Record, Kind>(record);
    Kind::Tally(entry, written);
    Kind::Write(entry, record, output);
  }
  if (i < count)
    Kind::CountRest({made.rows - written.records, made.births - written.births, made.marriages - written.marriages},
                    output);
}

// A writer that has `format`, a writer whose rows stand alone, write each
// record into its sink as the file's first row (its bytes do not depend on
// its number, and none is left out for the file's capacity here), and
// notes where the row ends in `kept`, the bytes that sink fills.
template <typename Record>
class StandAloneRows final : public RecordWriter<Record> {
 public:
  StandAloneRows(RecordWriter<Record>& format, RowBytes& kept) : format_(format), kept_(kept) {}
  void WriteHeader() override {}
  void WriteRecord(const Record& record, RecordPlace) override {
    format_.WriteRecord(record, RecordPlace{});
    kept_.EndRow();
  }
  void WriteTrailer(std::int64_t) override {}

 private:
  RecordWriter<Record>& format_;
  RowBytes& kept_;
};

// Puts the kept bytes of the `made.rows` rows from row `first` of `kept`
// into the file's `writer`, whose rows stand alone, as its rows number
// `counts.records` on, and counts what they made; rows past its capacity
// are only counted.
template <typename Writer>
void HandOnRowBytes(const RowBytes& kept, std::size_t first, const MadeCounts& made, Writer& writer,
                    ProgressCounts& counts) {
  const std::int64_t room = std::clamp<std::int64_t>(writer.RowCapacity() - counts.records, 0, made.rows);
  if (room > 0) {
    const std::size_t from = kept.Start(first);
    const std::size_t to = kept.Start(first + static_cast<std::size_t>(room));
    writer.PutRows(std::string_view(kept.bytes.data() + from, to - from), room);
  }
  counts.records += made.rows;
  counts.births += made.births;
  counts.marriages += made.marriages;
}

}  // namespace talmo

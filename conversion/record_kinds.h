#pragma once

#include <algorithm>
#include <memory>

#include "conversion/index_kind.h"
#include "conversion/made_entries.h"
#include "conversion/record_outputs.h"
#include "conversion/row_bytes.h"
#include "conversion/writer_source.h"
#include "igi/igi_rules.h"
#include "ssdi/ssdi_rules.h"
#include "writers/writer_factory.h"

// What differs between the two kinds of extract, for the conversion code
// that is the same for both: the record, its rules, writer and output, and
// how the entries a walk hands on are kept as values (MadeEntries) and
// handed on again from there.
namespace talmo {

// The rows, births and marriages that a run of kept entries made.
struct MadeCounts {
  std::int64_t rows = 0;
  std::int64_t births = 0;
  std::int64_t marriages = 0;
};

inline void AddMade(ProgressCounts& counts, const MadeCounts& made) {
  counts.records += made.rows;
  counts.births += made.births;
  counts.marriages += made.marriages;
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
  AddMade(counts, made);
}

static_assert(sizeof(IgiEvent) == 1 + 2 * sizeof(InlineText) && sizeof(SsdiEvent) == sizeof(IgiEvent),
              "every part of an event is listed in EachPart");
static_assert(sizeof(IgiRecord) == 1 + 4 * sizeof(IgiEvent) + 9 * sizeof(InlineText),
              "every part of the record is listed in IgiKind::EachPart");
static_assert(sizeof(SsdiRecord) == 2 * sizeof(SsdiEvent) + 7 * sizeof(InlineText),
              "every part of the record is listed in SsdiKind::EachPart");

template <typename Event, typename Part>
void EachEventPart(Event& event, Part&& part) {
  part(event.Kind);
  part(event.Date);
  part(event.Place);
}

struct IgiKind {
  static constexpr IndexKind kIndexKind = IndexKind::IGI;
  using Record = IgiRecord;
  using Writer = IgiWriter;
  using Output = IgiOutput;
  using RecordOutput = IgiRecordOutput;
  template <typename Lines>
  using Rules = IgiRules<Lines>;

  // The output type's writer unless `source` is given.
  static std::unique_ptr<Writer> MakeWriter(const WriterSource* source, const WriterContext& c) {
    return source != nullptr ? source->MakeIgi(c) : MakeIgiWriter(c);
  }
  static RecordOutput MakeOutput(Writer& writer, const Settings& settings, ProgressCounts& counts) {
    return RecordOutput(writer, settings.DuplicateSpouses, counts);
  }

  // Every part of a record, in a fixed order.
  template <typename R, typename Part>
  static void EachPart(R& r, Part&& part) {
    part(r.Sex);
    EachEventPart(r.Event, part);
    EachEventPart(r.Baptism, part);
    EachEventPart(r.Endowment, part);
    EachEventPart(r.Sealing, part);
    part(r.Surname);
    part(r.GivenName);
    part(r.FatherSurname);
    part(r.FatherGiven);
    part(r.MotherSurname);
    part(r.MotherGiven);
    part(r.SpouseSurname);
    part(r.SpouseGiven);
    part(r.Notes);
  }

  static constexpr int kFieldCount = kIgiFieldCount;

  // Keeps the entries handed on; the trailer is the file's.
  class Keeping final : public Output {
   public:
    explicit Keeping(MadeEntries& entries) : entries_(entries) {}
    void Birth(const IgiRecord& record) override { entries_.Add<IgiRecord, IgiKind>('B', record); }
    void Marriage(IgiRecord& record) override { entries_.Add<IgiRecord, IgiKind>('M', record); }
    void Trailer() override {}

   private:
    MadeEntries& entries_;
  };

  // Hands `count` kept entries on to `output`, through `record`; those the
  // file has no room for are only counted.
  static void HandOn(MadeEntries::Reader& reader, std::size_t count, RecordOutput& output, Record& record) {
    const std::int64_t capacity = output.RowCapacity();
    std::size_t i = 0;
    for (; i < count && output.Rows() < capacity; ++i) {
      if (reader.Next<IgiRecord, IgiKind>(record) == 'B')
        output.Birth(record);
      else
        output.Marriage(record);
    }
    for (; i < count; ++i) {
      if (reader.Skip<IgiRecord, IgiKind>(record) == 'B')
        output.CountBirth();
      else
        output.CountMarriage();
    }
  }
};

struct SsdiKind {
  static constexpr IndexKind kIndexKind = IndexKind::SSDI;
  using Record = SsdiRecord;
  using Writer = SsdiWriter;
  using Output = SsdiOutput;
  using RecordOutput = SsdiRecordOutput;
  template <typename Lines>
  using Rules = SsdiRules<Lines>;

  static std::unique_ptr<Writer> MakeWriter(const WriterSource* source, const WriterContext& c) {
    return source != nullptr ? source->MakeSsdi(c) : MakeSsdiWriter(c);
  }
  static RecordOutput MakeOutput(Writer& writer, const Settings&, ProgressCounts& counts) {
    return RecordOutput(writer, counts);
  }

  template <typename R, typename Part>
  static void EachPart(R& r, Part&& part) {
    part(r.Surname);
    part(r.GivenName);
    EachEventPart(r.Birth, part);
    EachEventPart(r.Death, part);
    part(r.SsNumber);
    part(r.ResidenceZip);
    part(r.ResidencePlace);
    part(r.BenefitZip);
    part(r.BenefitPlace);
  }

  static constexpr int kFieldCount = kSsdiFieldCount;

  class Keeping final : public Output {
   public:
    explicit Keeping(MadeEntries& entries) : entries_(entries) {}
    void Record(const SsdiRecord& record) override { entries_.Add<SsdiRecord, SsdiKind>('I', record); }
    void Trailer() override {}

   private:
    MadeEntries& entries_;
  };

  static void HandOn(MadeEntries::Reader& reader, std::size_t count, RecordOutput& output, Record& record) {
    const std::int64_t capacity = output.RowCapacity();
    std::size_t i = 0;
    for (; i < count && output.Rows() < capacity; ++i) {
      reader.Next<SsdiRecord, SsdiKind>(record);
      output.Record(record);
    }
    for (; i < count; ++i) {
      reader.Skip<SsdiRecord, SsdiKind>(record);
      output.CountRecord();
    }
  }
};

}  // namespace talmo

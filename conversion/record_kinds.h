#pragma once

#include <memory>

#include "conversion/index_kind.h"
#include "conversion/record_outputs.h"
#include "conversion/share_result.h"
#include "conversion/writer_source.h"
#include "igi/igi_rules.h"
#include "ssdi/ssdi_rules.h"
#include "writers/writer_factory.h"

// What differs between the two kinds of extract, for the conversion code
// that is the same for both: the record, its rules, writer and output, its
// parts (which MadeEntries keeps), and its entries, each by a letter: the
// output's call that hands it on, and the record output's calls that write
// it or only count it (hand_on.h hands kept entries on with them).
namespace talmo {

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

  // An output that gives each entry the rules hand on to `take`, with its
  // letter; the trailer is the file's.
  template <typename Take>
  class EntriesTo final : public Output {
   public:
    explicit EntriesTo(Take take) : take_(take) {}
    void Birth(const IgiRecord& record) override { take_('B', record); }
    void Marriage(IgiRecord& record) override { take_('M', record); }
    void Trailer() override {}

   private:
    Take take_;
  };
  static void Write(char entry, Record& record, RecordOutput& output) {
    if (entry == 'B')
      output.Birth(record);
    else
      output.Marriage(record);
  }
  // A kept entry counted: its births and marriages (the rows follow from
  // them), and those of entries the file had no room for.
  static void Tally(char entry, ProgressCounts& made) {
    if (entry == 'B')
      ++made.births;
    else
      ++made.marriages;
  }
  static void CountRest(const MadeCounts& rest, RecordOutput& output) { output.CountMany(rest.births, rest.marriages); }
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

  template <typename Take>
  class EntriesTo final : public Output {
   public:
    explicit EntriesTo(Take take) : take_(take) {}
    void Record(const SsdiRecord& record) override { take_('I', record); }
    void Trailer() override {}

   private:
    Take take_;
  };
  static void Write(char, Record& record, RecordOutput& output) { output.Record(record); }
  static void Tally(char, ProgressCounts& made) { ++made.records; }
  static void CountRest(const MadeCounts& rest, RecordOutput& output) { output.CountMany(rest.rows); }
};

}  // namespace talmo

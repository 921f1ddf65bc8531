#pragma once

#include <memory>

#include "conversion/index_kind.h"
#include "conversion/record_outputs.h"
#include "igi/igi_rules.h"
#include "ssdi/ssdi_rules.h"
#include "conversion/writer_source.h"
#include "writers/writer_factory.h"

// What differs between the two kinds of extract, for the conversion code
// that is the same for both: the record, its rules, writer and output.
namespace talmo {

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
};

}  // namespace talmo

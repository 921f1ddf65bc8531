#include "writers/writer_factory.h"

#include "config/settings.h"
#include "writers/dbase_writer.h"
#include "writers/delimited_text_writer.h"
#include "writers/formatted_text_writer.h"
#include "writers/quillmere_writer.h"
#include "writers/worksheet_writer.h"

namespace talmo {

namespace {

std::unique_ptr<RowWriter> MakeRowWriter(const WriterContext& c, const FieldSet& fields) {
  switch (c.settings.OutputType) {
    case kOutputDbase: return std::make_unique<DbaseWriter>(c.sink, fields, c.clock, c.record_count);
    case kOutputFormattedText: return std::make_unique<FormattedTextWriter>(c.sink, fields);
    case kOutputDelimitedText: return std::make_unique<DelimitedTextWriter>(c.sink, fields, c.settings);
    case kOutputWorksheet: return std::make_unique<WorksheetWriter>(c.sink, fields, c.settings, c.notes);
    default: return nullptr;
  }
}

// Hands each record to a row writer as its field values.
template <typename Record, typename Base>
class RowAdapter final : public Base {
 public:
  RowAdapter(std::unique_ptr<RowWriter> rows, const bool* wanted) : rows_(std::move(rows)), wanted_(wanted) {}
  void WriteHeader() override {
    if (rows_) rows_->WriteHeader();
  }
  void WriteRecord(const Record& record) override {
    if (!rows_) return;
    values_.Take(record, wanted_);
    rows_->WriteRow(values_);
  }
  void WriteTrailer() override {
    if (rows_) rows_->WriteTrailer();
  }
  bool TakesMade() const override { return true; }
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) override {
    if (rows_) rows_->TakeMade(bytes, keeper, made_before, records);
  }

 private:
  std::unique_ptr<RowWriter> rows_;
  const bool* wanted_;
  FieldValues values_;
};

}  // namespace

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& c) {
  if (c.settings.OutputType == kOutputQuillmere)
    return std::make_unique<QuillmereIgiWriter>(c.sink, c.record_count, c.notes);
  return std::make_unique<RowAdapter<IgiRecord, IgiWriter>>(MakeRowWriter(c, IgiFieldSet(c.settings)),
                                                            c.settings.IgiWanted.data());
}

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& c) {
  if (c.settings.OutputType == kOutputQuillmere)
    return std::make_unique<QuillmereSsdiWriter>(c.sink, c.record_count, c.notes);
  return std::make_unique<RowAdapter<SsdiRecord, SsdiWriter>>(MakeRowWriter(c, SsdiFieldSet(c.settings)),
                                                              c.settings.SsdiWanted.data());
}

}  // namespace talmo

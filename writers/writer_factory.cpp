#include "writers/writer_factory.h"

#include "config/settings.h"
#include "writers/csv_writer.h"
#include "writers/dbase_writer.h"
#include "writers/delimited_text_writer.h"
#include "writers/formatted_text_writer.h"
#include "writers/quillmere_writer.h"
#include "writers/sqlite_writer.h"
#include "writers/worksheet_writer.h"
#include "writers/xlsx_writer.h"

namespace talmo {

namespace {

// `table`: what a database names the table of this kind's records.
std::unique_ptr<RowWriter> MakeRowWriter(const WriterContext& c, const FieldSet& fields, std::string_view table) {
  switch (c.settings.OutputType) {
    case kOutputDbase: return std::make_unique<DbaseWriter>(c.sink, fields, c.clock);
    case kOutputFormattedText: return std::make_unique<FormattedTextWriter>(c.sink, fields);
    case kOutputDelimitedText: return std::make_unique<DelimitedTextWriter>(c.sink, fields, c.settings);
    case kOutputWorksheet: return std::make_unique<WorksheetWriter>(c.sink, fields, c.settings, c.notes);
    case kOutputCsv: return std::make_unique<CsvWriter>(c.sink, fields, c.settings.WantHeaders, c.characters);
    case kOutputXlsx:
      return std::make_unique<XlsxWriter>(c.sink, fields, c.settings.WantHeaders, c.characters, c.notes, c.source);
    case kOutputSqlite:
      return std::make_unique<SqliteWriter>(c, fields, table);
    default: return nullptr;
  }
}

// Hands each record to a row writer as its field values.
template <typename Record>
class RowAdapter final : public RecordWriter<Record> {
  using Base = RecordWriter<Record>;

 public:
  RowAdapter(std::unique_ptr<RowWriter> rows, const bool* wanted) : rows_(std::move(rows)), wanted_(wanted) {}
  void WriteHeader() override {
    if (rows_) rows_->WriteHeader();
  }
  void WriteRecord(const Record& record, RecordPlace place) override {
    if (!rows_) return;
    values_.Take(record, wanted_);
    rows_->WriteRow(values_, place);
  }
  void WriteTrailer(std::int64_t rows) override {
    if (rows_) rows_->WriteTrailer(rows);
  }
  void Finish() override {
    if (rows_) rows_->Finish();
  }
  std::int64_t RowCapacity() const override { return rows_ ? rows_->RowCapacity() : Base::RowCapacity(); }
  typename Base::RowForm Rows() override { return {rows_.get(), wanted_}; }

 private:
  std::unique_ptr<RowWriter> rows_;
  const bool* wanted_;
  FieldValues values_;
};

}  // namespace

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& c) {
  if (c.settings.OutputType == kOutputQuillmere)
    return std::make_unique<QuillmereIgiWriter>(c.sink, c.notes);
  return std::make_unique<RowAdapter<IgiRecord>>(MakeRowWriter(c, IgiFieldSet(c.settings), "igi"),
                                                            c.settings.IgiWanted.data());
}

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& c) {
  if (c.settings.OutputType == kOutputQuillmere)
    return std::make_unique<QuillmereSsdiWriter>(c.sink, c.notes);
  return std::make_unique<RowAdapter<SsdiRecord>>(MakeRowWriter(c, SsdiFieldSet(c.settings), "ssdi"),
                                                              c.settings.SsdiWanted.data());
}

}  // namespace talmo

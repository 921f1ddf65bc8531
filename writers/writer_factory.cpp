#include "writers/writer_factory.h"

#include <iterator>
#include <optional>
#include <ostream>

#include "config/output_formats.h"
#include "config/settings.h"
#include "output/byte_sink.h"
#include "platform/file_system.h"
#include "platform/io_check.h"
#include "platform/io_result.h"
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

// Hands each record to a row writer as its field values. Where the
// format's rows stand alone, rows made beforehand go into `sink` as they
// are, between the rows it writes.
template <typename Record>
class RowAdapter final : public RecordWriter<Record> {
  using Base = RecordWriter<Record>;

 public:
  RowAdapter(std::unique_ptr<RowWriter> rows, const bool* wanted, ByteSink* sink = nullptr)
      : rows_(std::move(rows)), wanted_(wanted), sink_(sink) {}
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
  void PutRows(std::string_view bytes, std::int64_t rows) override {
    if (sink_ == nullptr) Base::PutRows(bytes, rows);
    sink_->Put(bytes);
  }
  void NextSource(CharacterSet characters) {
    if (rows_) rows_->NextSource(characters);
  }

 private:
  std::unique_ptr<RowWriter> rows_;
  const bool* wanted_;
  ByteSink* const sink_;  // set where the rows stand alone
  FieldValues values_;
};

// `table`: what a database names the table of this kind's records.
using RowMaker = std::unique_ptr<RowWriter> (*)(const WriterContext& c, const FieldSet& fields, std::string_view table);

template <RowMaker make>
std::unique_ptr<RowAdapter<IgiRecord>> IgiRowAdapter(const WriterContext& c) {
  return std::make_unique<RowAdapter<IgiRecord>>(make(c, IgiFieldSet(c.settings), "igi"), c.settings.IgiWanted.data(),
                                                 RowsStandAlone(c.settings.OutputType) ? &c.sink : nullptr);
}
template <RowMaker make>
std::unique_ptr<RowAdapter<SsdiRecord>> SsdiRowAdapter(const WriterContext& c) {
  return std::make_unique<RowAdapter<SsdiRecord>>(make(c, SsdiFieldSet(c.settings), "ssdi"),
                                                  c.settings.SsdiWanted.data(),
                                                  RowsStandAlone(c.settings.OutputType) ? &c.sink : nullptr);
}
template <RowMaker make>
std::unique_ptr<IgiWriter> IgiRows(const WriterContext& c) {
  return IgiRowAdapter<make>(c);
}
template <RowMaker make>
std::unique_ptr<SsdiWriter> SsdiRows(const WriterContext& c) {
  return SsdiRowAdapter<make>(c);
}

// A format's writers of both kinds.
struct WriterMaker {
  OutputFormat type;
  std::unique_ptr<IgiWriter> (*igi)(const WriterContext&);
  std::unique_ptr<SsdiWriter> (*ssdi)(const WriterContext&);
};

template <RowMaker make>
constexpr WriterMaker Rows(OutputFormat type) {
  return {type, IgiRows<make>, SsdiRows<make>};
}

std::unique_ptr<RowWriter> Dbase(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<DbaseWriter>(c.sink, fields, c.clock);
}
std::unique_ptr<RowWriter> FormattedText(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<FormattedTextWriter>(c.sink, fields);
}
std::unique_ptr<RowWriter> DelimitedText(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<DelimitedTextWriter>(c.sink, fields, c.settings);
}
std::unique_ptr<RowWriter> Worksheet(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<WorksheetWriter>(c.sink, fields, c.settings, c.notes);
}
std::unique_ptr<RowWriter> Csv(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<CsvWriter>(c.sink, fields, c.settings.WantHeaders, c.characters, c.source_columns);
}
std::unique_ptr<RowWriter> Xlsx(const WriterContext& c, const FieldSet& fields, std::string_view) {
  return std::make_unique<XlsxWriter>(c.sink, fields, c.settings.WantHeaders, c.characters, c.notes, c.source,
                                      XlsxWriter::kSheetRows, &c);
}
std::unique_ptr<RowWriter> Sqlite(const WriterContext& c, const FieldSet& fields, std::string_view table) {
  return std::make_unique<SqliteWriter>(c, fields, table);
}

// Quillmere files are written record by record, not as rows of fields.
std::unique_ptr<IgiWriter> QuillmereIgi(const WriterContext& c) {
  return std::make_unique<QuillmereIgiWriter>(c.sink, c.notes);
}
std::unique_ptr<SsdiWriter> QuillmereSsdi(const WriterContext& c) {
  return std::make_unique<QuillmereSsdiWriter>(c.sink, c.notes);
}

// A maker for each row of the output formats' table, in its order.
constexpr WriterMaker kWriterMakers[] = {
    Rows<Dbase>(kOutputDbase),
    {kOutputQuillmere, QuillmereIgi, QuillmereSsdi},
    Rows<FormattedText>(kOutputFormattedText),
    Rows<DelimitedText>(kOutputDelimitedText),
    Rows<Worksheet>(kOutputWorksheet),
    Rows<Csv>(kOutputCsv),
    Rows<Xlsx>(kOutputXlsx),
    Rows<Sqlite>(kOutputSqlite),
};

consteval bool MakersFollowTheTable() {
  if (std::size(kWriterMakers) != kOutputFormats.size()) return false;
  for (std::size_t i = 0; i < kOutputFormats.size(); ++i)
    if (kWriterMakers[i].type != kOutputFormats[i].type) return false;
  return true;
}
static_assert(MakersFollowTheTable(), "a writer maker for each output format, in the table's order");

// One kind's writer in a combined output: its header written once, its
// end left to the combined output.
template <typename Record>
class CombinedPart final : public RecordWriter<Record> {
 public:
  explicit CombinedPart(std::unique_ptr<RowAdapter<Record>> writer) : writer_(std::move(writer)) {}
  void WriteHeader() override {
    if (header_written_) return;
    header_written_ = true;
    writer_->WriteHeader();
  }
  void WriteRecord(const Record& record, RecordPlace place) override { writer_->WriteRecord(record, place); }
  void WriteTrailer(std::int64_t rows) override { writer_->WriteTrailer(rows); }
  std::int64_t RowCapacity() const override { return writer_->RowCapacity(); }
  void NextSource(CharacterSet characters) { writer_->NextSource(characters); }
  void End() { writer_->Finish(); }

 private:
  std::unique_ptr<RowAdapter<Record>> writer_;
  bool header_written_ = false;
};

// A CSV of one kind: the first input's.
class CombinedCsv final : public CombinedWriters {
 public:
  explicit CombinedCsv(const WriterContext& c) : context_(c) {}
  IgiWriter* Igi(CharacterSet characters) override {
    if (!igi_ && !ssdi_) igi_.emplace(IgiRowAdapter<Csv>(context_));
    if (igi_) igi_->NextSource(characters);
    return igi_ ? &*igi_ : nullptr;
  }
  SsdiWriter* Ssdi(CharacterSet characters) override {
    if (!igi_ && !ssdi_) ssdi_.emplace(SsdiRowAdapter<Csv>(context_));
    if (ssdi_) ssdi_->NextSource(characters);
    return ssdi_ ? &*ssdi_ : nullptr;
  }
  void Finish() override {}

 private:
  WriterContext context_;
  std::optional<CombinedPart<IgiRecord>> igi_;
  std::optional<CombinedPart<SsdiRecord>> ssdi_;
};

// A combined output of both kinds: the IGI writer makes the file and ends
// it, the SSDI writer's part goes into it, so the SSDI part lets go first.
class CombinedBothKinds : public CombinedWriters {
 public:
  ~CombinedBothKinds() override { ssdi_.reset(); }
  IgiWriter* Igi(CharacterSet characters) override {
    igi_->NextSource(characters);
    return &*igi_;
  }
  SsdiWriter* Ssdi(CharacterSet characters) override {
    ssdi_->NextSource(characters);
    return &*ssdi_;
  }
  void Finish() override {
    ssdi_->End();
    igi_->End();
  }

 protected:
  CombinedBothKinds() = default;
  // The two writers, the SSDI one already made to share the IGI one's file.
  void Take(const WriterContext& c, std::unique_ptr<RowWriter> igi, std::unique_ptr<RowWriter> ssdi) {
    igi_.emplace(std::make_unique<RowAdapter<IgiRecord>>(std::move(igi), c.settings.IgiWanted.data()));
    ssdi_.emplace(std::make_unique<RowAdapter<SsdiRecord>>(std::move(ssdi), c.settings.SsdiWanted.data()));
  }
  void WriteIgiHeader() { igi_->WriteHeader(); }

 private:
  std::optional<CombinedPart<IgiRecord>> igi_;
  std::optional<CombinedPart<SsdiRecord>> ssdi_;
};

// A database of both kinds: tables igi and ssdi, and the sources.
class CombinedDatabase final : public CombinedBothKinds {
 public:
  explicit CombinedDatabase(const WriterContext& c) {
    auto igi = std::make_unique<SqliteWriter>(c, IgiFieldSet(c.settings), "igi");
    auto ssdi = std::make_unique<SqliteWriter>(c, SsdiFieldSet(c.settings), "ssdi");
    database_ = igi.get();
    ssdi->ShareDatabaseOf(*igi);
    Take(c, std::move(igi), std::move(ssdi));
  }
  void AddSource(const SourceRow& row) override { database_->AddSource(row); }

 private:
  SqliteWriter* database_;
};

// A workbook of both kinds: sheets IGI and SSDI (IGI 2, ... when full).
class CombinedWorkbook final : public CombinedBothKinds {
 public:
  explicit CombinedWorkbook(const WriterContext& c) {
    auto igi = std::make_unique<XlsxWriter>(c.sink, IgiFieldSet(c.settings), c.settings.WantHeaders, c.characters,
                                            c.notes, c.source, XlsxWriter::kSheetRows, &c);
    auto ssdi = std::make_unique<XlsxWriter>(c.sink, SsdiFieldSet(c.settings), c.settings.WantHeaders, c.characters,
                                             c.notes, c.source, XlsxWriter::kSheetRows, &c);
    igi->LeadWith(c.source_columns);
    ssdi->LeadWith(c.source_columns);
    ssdi->ShareWorkbookOf(*igi);
    Take(c, std::move(igi), std::move(ssdi));
  }
  void Finish() override {
    // The IGI sheet comes first whatever kind the first input is.
    WriteIgiHeader();
    CombinedBothKinds::Finish();
  }
};

}  // namespace

// The Unicode outputs: the formats that carry a row's source.
bool CombinesInputs(int output_type) { return WritesUnicode(output_type); }

std::unique_ptr<CombinedWriters> MakeCombinedWriters(const WriterContext& context) {
  if (context.settings.OutputType == kOutputCsv) return std::make_unique<CombinedCsv>(context);
  if (context.settings.OutputType == kOutputSqlite) return std::make_unique<CombinedDatabase>(context);
  if (context.settings.OutputType == kOutputXlsx) return std::make_unique<CombinedWorkbook>(context);
  return nullptr;
}

void LoadLibraryFor(int output_type, std::ostream* notes) {
  std::string why;
  int code = kIoOk;
  const char* name = nullptr;
  if (output_type == kOutputXlsx) {
    XlsxLibrary library;
    code = LoadXlsxLibrary(library, why);
    name = XlsxLibraryName();
  } else if (output_type == kOutputSqlite) {
    SqliteLibrary library;
    code = LoadSqliteLibrary(library, why);
    name = SqliteLibraryName();
  }
  if (code == kIoOk) return;
  if (notes != nullptr) *notes << why << '\n';
  ReportIoError(code, {"load", name, nullptr});
}

std::string OthersWorkIn(int output_type, FileSystem& fs, std::string_view output_name) {
  return output_type == kOutputSqlite ? OthersInDatabase(fs.HostName(output_name)) : std::string();
}

std::unique_ptr<IgiWriter> MakeIgiWriter(const WriterContext& c) {
  // A type outside the table writes nothing.
  if (!IsValidOutputType(c.settings.OutputType))
    return std::make_unique<RowAdapter<IgiRecord>>(nullptr, c.settings.IgiWanted.data());
  return kWriterMakers[static_cast<std::size_t>(c.settings.OutputType - 1)].igi(c);
}

std::unique_ptr<SsdiWriter> MakeSsdiWriter(const WriterContext& c) {
  if (!IsValidOutputType(c.settings.OutputType))
    return std::make_unique<RowAdapter<SsdiRecord>>(nullptr, c.settings.SsdiWanted.data());
  return kWriterMakers[static_cast<std::size_t>(c.settings.OutputType - 1)].ssdi(c);
}

}  // namespace talmo

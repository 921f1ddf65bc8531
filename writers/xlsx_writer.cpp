#include "writers/xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "platform/io_check.h"
#include "platform/io_result.h"

namespace talmo {

namespace {

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

}  // namespace

XlsxWriter::XlsxWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters,
                       std::ostream* notes, std::int64_t sheet_rows)
    : sink_(sink), fields_(fields), titles_(titles), unicode_(characters), notes_(notes), sheet_rows_(sheet_rows) {
  for (int i = 0; i < fields_.count; ++i)
    if (fields_.Wanted(i)) columns_.push_back(i);
}

XlsxWriter::~XlsxWriter() {
  // Closing writes the file, which nobody will read: a stopped file.
  if (workbook_ != nullptr) workbook_close(workbook_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void XlsxWriter::Fail() const { ReportIoError(kIoWriteError, {"write", path_, nullptr}); }

void XlsxWriter::WriteHeader() {
  if (workbook_ != nullptr) return;
  std::string path = TemporaryDirectory() + "/talmo-xlsx-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) ReportIoError(kIoWriteError, {"create", path, nullptr});
  ::close(fd);
  path_ = path;
  std::string tmpdir = TemporaryDirectory();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir.data();
  workbook_ = workbook_new_opt(path_.c_str(), &options);
  if (workbook_ == nullptr) Fail();
  bold_ = workbook_add_format(workbook_);
  format_set_bold(bold_);
  AddSheet();
}

void XlsxWriter::AddSheet() {
  sheet_ = workbook_add_worksheet(workbook_, nullptr);
  if (sheet_ == nullptr) Fail();
  ++sheets_;
  next_row_ = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    worksheet_set_column(sheet_, column, column, fields_.Width(columns_[c]), nullptr);
  }
  if (!titles_ || columns_.empty()) return;
  for (std::size_t c = 0; c < columns_.size(); ++c)
    worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c),
                           std::string(fields_.titles[static_cast<std::size_t>(columns_[c])]).c_str(), bold_);
  worksheet_freeze_panes(sheet_, 1, 0);
  next_row_ = 1;
}

// The autofilter covers the titles and the rows under them, so it is set
// once the sheet's last row is known.
void XlsxWriter::EndSheet() {
  if (!titles_ || columns_.empty()) return;
  worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(next_row_ - 1),
                       static_cast<lxw_col_t>(columns_.size() - 1));
}

void XlsxWriter::WriteRow(const FieldValues& values, RecordPlace) {
  if (workbook_ == nullptr) WriteHeader();
  if (columns_.empty()) return;
  if (next_row_ >= sheet_rows_) {
    EndSheet();
    const std::int64_t full = next_row_;
    AddSheet();
    if (notes_ != nullptr)
      *notes_ << "Sheet" << sheets_ - 1 << " of the workbook is full (" << full << " rows): the records go on in Sheet"
              << sheets_ << '\n';
  }
  const auto row = static_cast<lxw_row_t>(next_row_++);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    std::string_view value = unicode_.Decode(values[columns_[c]]);
    if (value.empty()) continue;
    // The decoded view is not terminated; the library takes C strings (and
    // writes a control character as Excel's _xHHHH_, which XML can hold).
    cell_.assign(value);
    if (worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(c), cell_.c_str(), nullptr) != LXW_NO_ERROR)
      Fail();
  }
}

void XlsxWriter::WriteTrailer(std::int64_t) {
  if (workbook_ == nullptr) WriteHeader();
  EndSheet();
  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;
  if (workbook_close(workbook) != LXW_NO_ERROR) Fail();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path_.c_str(), "rb"), &std::fclose);
  if (!file) ReportIoError(kIoReadError, {"open", path_, nullptr});
  std::string block(1 << 16, '\0');
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
    if (got > 0) sink_.Put(std::string_view(block.data(), got));
    if (got < block.size()) break;
  }
  if (std::ferror(file.get())) ReportIoError(kIoReadError, {"read", path_, nullptr});
  file.reset();
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace talmo

#include "writers/xlsx_writer.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

#include "platform/host_names.h"
#include "platform/io_check.h"
#include "platform/io_result.h"
#include "platform/signal_guard.h"

namespace talmo {
namespace {

// Excel reads "_xHHHH_" in a string as the character HHHH, and that is how
// a control character is written (all but tab and line feed, which the
// sheet holds as they are). Text that holds such a run literally has the
// underscore that opens it written as "_x005F_", the escaped underscore,
// so that it shows as written. A run is looked for in the text as the
// sheet spells it, with the control characters escaped: "_x0041" before a
// control character would otherwise be completed by the underscore of that
// character's escape. Every run is checked, also one that begins with the
// closing underscore of another.
constexpr std::size_t kEscapeSize = 7;  // "_xHHHH_"

bool IsEscapedControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 && c != '\t' && c != '\n';
}

char* PutControlEscape(char* to, char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto code = static_cast<unsigned char>(c);
  const char escape[kEscapeSize] = {'_', 'x', '0', '0', kHex[code >> 4], kHex[code & 0xF], '_'};
  std::memcpy(to, escape, kEscapeSize);
  return to + kEscapeSize;
}

// True when the value's underscore at `at` opens a run in the sheet's
// spelling of the value.
bool OpensAnEscape(std::string_view value, std::size_t at) {
  char spelled[2 * kEscapeSize];
  char* end = spelled;
  for (std::size_t i = at; i < value.size() && end < spelled + kEscapeSize; ++i) {
    if (IsEscapedControl(value[i]))
      end = PutControlEscape(end, value[i]);
    else
      *end++ = value[i];
  }
  if (end < spelled + kEscapeSize || spelled[1] != 'x' || spelled[6] != '_') return false;
  for (std::size_t i = 2; i < 6; ++i)
    if (std::isxdigit(static_cast<unsigned char>(spelled[i])) == 0) return false;
  return true;
}

// The cell's text, terminated, as the library takes it. Where a run could
// arise, the control characters are escaped here, and the library has none
// left to escape; elsewhere it escapes them itself, in the same way.
void SetCellText(std::string& cell, std::string_view value) {
  if (value.find("_x") == std::string_view::npos) {
    cell.assign(value);
    return;
  }
  cell.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (IsEscapedControl(c)) {
      char escape[kEscapeSize];
      PutControlEscape(escape, c);
      cell.append(escape, kEscapeSize);
      continue;
    }
    if (c == '_' && OpensAnEscape(value, i)) cell += "_x005F";
    cell += c;
  }
}

// The I/O result code a failed library call stands for. The library says
// "memory" also when it could not make a temporary file, and "creating"
// for any failure to open one: the errno it leaves tells those apart.
int IoResultFor(lxw_error error, int error_number) {
  switch (error_number) {
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoWriteError;
    default: break;
  }
  return error == LXW_ERROR_MEMORY_MALLOC_FAILED ? kIoNotEnoughMemory : kIoWriteError;
}

}  // namespace

XlsxWriter::XlsxWriter(ByteSink& sink, const FieldSet& fields, bool titles, CharacterSet characters,
                       std::ostream* notes, std::string_view source, std::int64_t sheet_rows,
                       const WriterContext* place)
    : sink_(sink),
      kind_(fields.kind),
      source_(HostFormOf(source)),
      titles_(titles),
      unicode_(characters),
      notes_(notes),
      sheet_rows_(sheet_rows),
      columns_(UnicodeColumnsOf(fields)) {
  if (place != nullptr) {
    host_path_ = place->host_path;
    output_name_ = place->output_name;
    fs_ = place->fs;
  }
}

// A workbook never finished (the program ends on an error) is let go
// unwritten; its file is removed with file_ or by the output channel.
XlsxWriter::~XlsxWriter() {
  if (workbook_ != nullptr && owner_ == nullptr) library_.workbook_free(workbook_);
}

void XlsxWriter::Fail(lxw_error error) {
  const int error_number = errno;
  if (workbook_ != nullptr && owner_ == nullptr) library_.workbook_free(workbook_);
  workbook_ = nullptr;
  file_.Remove();
  ReportIoError(IoResultFor(error, error_number),
                {"write", output_name_.empty() ? std::string_view("the workbook") : output_name_, fs_});
}

void XlsxWriter::WriteHeader() {
  if (workbook_ != nullptr || finished_) return;
  if (owner_ != nullptr) {
    owner_->WriteHeader();
    library_ = owner_->library_;
    workbook_ = owner_->workbook_;
    bold_ = owner_->bold_;
  } else {
    MakeWorkbook();
  }
  AddSheet();
}

void XlsxWriter::MakeWorkbook() {
  std::string why;
  if (const int code = LoadXlsxLibrary(library_, why); code != kIoOk) {
    if (notes_ != nullptr) *notes_ << why << '\n';
    ReportIoError(code, {"load", XlsxLibraryName(), nullptr});
  }
  std::string path = host_path_;
  if (path.empty()) {
    CheckIo(file_.Create(), {"create", "a temporary workbook", nullptr});
    path = file_.Path();
  }
  // The library's own temporary files go beside the workbook.
  std::string tmpdir = path.substr(0, path.find_last_of('/') + 1);
  if (tmpdir.empty()) tmpdir = "./";
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir.data();
  errno = 0;
  workbook_ = library_.workbook_new_opt(path.c_str(), &options);
  if (workbook_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  bold_ = library_.workbook_add_format(workbook_);
  if (bold_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  library_.format_set_bold(bold_);
  SetProperties();
}

// The library copies the texts.
void XlsxWriter::SetProperties() {
  std::string title = source_;
  std::string author = "TALMO";
  std::string subject = kind_ + " extract";
  std::string comments = "Converted by TALMO" + (source_.empty() ? std::string() : " from " + source_);
  lxw_doc_properties properties{};
  if (!title.empty()) properties.title = title.data();
  properties.subject = subject.data();
  properties.author = author.data();
  properties.comments = comments.data();
  Check(library_.workbook_set_properties(workbook_, &properties));
}

std::string XlsxWriter::SheetName(int number) const {
  return number == 1 ? kind_ : kind_ + " " + std::to_string(number);
}

void XlsxWriter::AddSheet() {
  {
    // The library makes the sheet's temporary file and unlinks it at once:
    // a signal between the two would leave it.
    HeldSignals held;
    sheet_ = library_.workbook_add_worksheet(workbook_, SheetName(sheets_ + 1).c_str());
  }
  if (sheet_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  ++sheets_;
  next_row_ = 0;
  const std::size_t lead = source_columns_ != nullptr ? 2 : 0;
  if (source_columns_ != nullptr) {
    Check(library_.worksheet_set_column(sheet_, 0, 0, 13, nullptr));
    Check(library_.worksheet_set_column(sheet_, 1, 1, 7, nullptr));
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c + lead);
    Check(library_.worksheet_set_column(sheet_, column, column, columns_[c].width, nullptr));
  }
  if (!titles_ || (columns_.empty() && source_columns_ == nullptr)) return;
  if (source_columns_ != nullptr) {
    Check(library_.worksheet_write_string(sheet_, 0, 0, std::string(kSourceFileTitle).c_str(), bold_));
    Check(library_.worksheet_write_string(sheet_, 0, 1, std::string(kSourceLineTitle).c_str(), bold_));
  }
  for (std::size_t c = 0; c < columns_.size(); ++c)
    Check(library_.worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c + lead),
                                          std::string(columns_[c].title).c_str(), bold_));
  library_.worksheet_freeze_panes(sheet_, 1, 0);
  next_row_ = 1;
}

// The autofilter covers the titles and the rows under them, so it is set
// once the sheet's last row is known.
void XlsxWriter::EndSheet() {
  const std::size_t lead = source_columns_ != nullptr ? 2 : 0;
  if (!titles_ || columns_.size() + lead == 0) return;
  Check(library_.worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(next_row_ - 1),
                                      static_cast<lxw_col_t>(columns_.size() + lead - 1)));
}

void XlsxWriter::WriteRow(const FieldValues& values, RecordPlace) {
  WriteHeader();
  if (columns_.empty() && source_columns_ == nullptr) return;
  if (next_row_ >= sheet_rows_) {
    EndSheet();
    const std::int64_t full = next_row_;
    AddSheet();
    if (notes_ != nullptr)
      *notes_ << "Sheet " << SheetName(sheets_ - 1) << " of the workbook is full (" << full
              << " rows): the records go on in sheet " << SheetName(sheets_) << '\n';
  }
  const auto row = static_cast<lxw_row_t>(next_row_++);
  const std::size_t lead = source_columns_ != nullptr ? 2 : 0;
  if (source_columns_ != nullptr) {
    SetCellText(cell_, source_columns_->file);
    Check(library_.worksheet_write_string(sheet_, row, 0, cell_.c_str(), nullptr));
    Check(library_.worksheet_write_number(sheet_, row, 1, static_cast<double>(source_columns_->line), nullptr));
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    std::string_view value = unicode_.Decode(column_values_.Of(columns_[c], values));
    if (value.empty()) continue;
    SetCellText(cell_, value);
    Check(library_.worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(c + lead), cell_.c_str(), nullptr));
  }
}

void XlsxWriter::WriteTrailer(std::int64_t) {}

void XlsxWriter::Finish() {
  if (finished_) return;
  WriteHeader();
  finished_ = true;
  EndSheet();
  // Sheets in another's workbook are done; the owner closes it.
  if (owner_ != nullptr) {
    workbook_ = nullptr;
    return;
  }
  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;
  errno = 0;
  {
    // Closing makes a temporary file for each part it packs (and removes
    // it): a signal is handled once it is done.
    HeldSignals held;
    Check(library_.workbook_close(workbook));
  }
  // On this machine the workbook is the output channel's file already.
  if (!host_path_.empty()) return;
  const std::string path = file_.Path();
  CheckIo(file_.ReadBack([this](std::string_view bytes) { sink_.Put(bytes); }), {"read", path, nullptr});
}

}  // namespace talmo

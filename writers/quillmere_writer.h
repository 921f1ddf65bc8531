#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "output/byte_sink.h"
#include "writers/record_writer.h"

// A Quillmere data file: 256-byte blocks of text without line ends, a
// header block whose block count is filled in at the end, 0x1A. Its layout
// is fixed: no field selection, widths or delimiters apply.
//
// The importing program numbers records and counts blocks in 16 bits. A
// file past that range (more than 32767 IGI or 16383 SSDI records) still
// gets its true record numbers and block count, never a wrapped negative
// number that would mislabel records, and one line about it goes to `notes`
// when the file is finished.
namespace talmo {

// What both kinds of file share: where the blocks go, the buffer a record's
// blocks are laid out in, and the header and trailer.
class QuillmereFile {
 public:
  // Writes a block's record number, as its column lays it out.
  static void EncodeNumber(char* at, std::int64_t number);

 protected:
  QuillmereFile(ByteSink& sink, std::ostream* notes);
  void StartFile();
  // The room in the sink where the `blocks` blocks of one record are laid
  // out with BlockCursor's help, every byte of them but the record number.
  char* BeginRecord(std::size_t blocks);
  // The number into every block of the record laid out at `record`, and the
  // blocks put.
  void PutRecord(char* record, std::size_t blocks, std::int64_t number);
  // 0x1A, then the block count over the header's blanks; the note when
  // `records` lie past `last_in_range`.
  void EndFile(std::int64_t records, std::int64_t blocks, std::int64_t last_in_range, std::string_view kind);

  ByteSink& sink_;

 private:
  std::ostream* notes_;
};

class QuillmereIgiWriter final : public IgiWriter, private QuillmereFile {
 public:
  explicit QuillmereIgiWriter(ByteSink& sink, std::ostream* notes = nullptr);
  void WriteHeader() override { StartFile(); }
  void WriteRecord(const IgiRecord& record, RecordPlace place) override;
  void WriteTrailer(std::int64_t rows) override;
};

class QuillmereSsdiWriter final : public SsdiWriter, private QuillmereFile {
 public:
  explicit QuillmereSsdiWriter(ByteSink& sink, std::ostream* notes = nullptr);
  void WriteHeader() override { StartFile(); }
  void WriteRecord(const SsdiRecord& record, RecordPlace place) override;
  // Two blocks per person.
  void WriteTrailer(std::int64_t rows) override;
};

}  // namespace talmo

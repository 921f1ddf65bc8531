#pragma once

#include <cstdint>
#include <span>
#include <iosfwd>
#include <string>
#include <string_view>

#include "igi/igi_writer.h"
#include "input/byte_sink.h"
#include "ssdi/ssdi_writer.h"

// A Quillmere data file: 256-byte blocks of text without line ends, a
// header block whose block count is filled in at the end, 0x1A. Its layout
// is fixed: no field selection, widths or delimiters apply.
//
// The importing program numbers records and counts blocks in 16 bits. A
// file past that range (more than 32767 IGI or 16383 SSDI records) still
// gets its true record numbers and block count, never a wrapped negative
// number that would mislabel records, and one line about it goes to `notes`.
namespace talmo {

// What both kinds of file share: where the blocks go, the count records are
// numbered from, the buffer a record's blocks are laid out in, and whether
// the past-range note has been given for this file.
class QuillmereFile {
 protected:
  QuillmereFile(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes);
  // The header block; a new file has given no note yet.
  void StartFile();
  // The number of the record about to be written, noting once per file when
  // it lies past `last_in_range`.
  std::int64_t NextNumber(std::int64_t last_in_range, std::string_view kind);
  // 0x1A, then the block count over the header's blanks.
  void EndFile(std::int64_t blocks);
  // Records of `record_size` bytes made by another writer like this one,
  // numbered there from `made_before`: numbered here from the record count.
  void TakeRecords(std::span<char> bytes, const Keeper& keeper, std::size_t record_size, std::int64_t made_before,
                   std::int64_t last_in_range, std::string_view kind);

  ByteSink& sink_;
  const std::int64_t& record_count_;
  std::string block_;

 private:
  std::ostream* notes_;
  bool past_range_noted_ = false;
};

class QuillmereIgiWriter final : public IgiWriter, private QuillmereFile {
 public:
  QuillmereIgiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes = nullptr)
      : QuillmereFile(sink, record_count, notes) {}
  void WriteHeader() override { StartFile(); }
  void WriteRecord(const IgiRecord& record) override;
  void WriteTrailer() override { EndFile(record_count_); }
  bool TakesMade() const override { return true; }
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) override;
};

class QuillmereSsdiWriter final : public SsdiWriter, private QuillmereFile {
 public:
  QuillmereSsdiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes = nullptr)
      : QuillmereFile(sink, record_count, notes) {}
  void WriteHeader() override { StartFile(); }
  void WriteRecord(const SsdiRecord& record) override;
  // Two blocks per person.
  void WriteTrailer() override { EndFile(2 * record_count_); }
  bool TakesMade() const override { return true; }
  void TakeMade(std::span<char> bytes, const Keeper& keeper, std::int64_t made_before, std::int64_t records) override;
};

}  // namespace talmo

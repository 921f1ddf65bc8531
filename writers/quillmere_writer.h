#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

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

class QuillmereIgiWriter final : public IgiWriter {
 public:
  QuillmereIgiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes = nullptr);
  void WriteHeader() override;
  void WriteRecord(const IgiRecord& record) override;
  void WriteTrailer() override;

 private:
  ByteSink& sink_;
  const std::int64_t& record_count_;
  std::ostream* notes_;
  bool past_range_noted_ = false;
  std::string block_;
};

class QuillmereSsdiWriter final : public SsdiWriter {
 public:
  QuillmereSsdiWriter(ByteSink& sink, const std::int64_t& record_count, std::ostream* notes = nullptr);
  void WriteHeader() override;
  void WriteRecord(const SsdiRecord& record) override;
  void WriteTrailer() override;

 private:
  ByteSink& sink_;
  const std::int64_t& record_count_;
  std::ostream* notes_;
  bool past_range_noted_ = false;
  std::string block_;
};

}  // namespace talmo

#pragma once

#include <cstdint>
#include <string>

#include "igi/igi_writer.h"
#include "input/byte_sink.h"
#include "ssdi/ssdi_writer.h"

// A Quillmere data file: 256-byte blocks of text without line ends, a
// header block whose block count is filled in at the end, 0x1A. Its layout
// is fixed: no field selection, widths or delimiters apply.
namespace talmo {

class QuillmereIgiWriter final : public IgiWriter {
 public:
  QuillmereIgiWriter(ByteSink& sink, const std::int64_t& record_count);
  void WriteHeader() override;
  void WriteRecord(const IgiRecord& record) override;
  void WriteTrailer() override;

 private:
  ByteSink& sink_;
  const std::int64_t& record_count_;
  std::string block_;
};

class QuillmereSsdiWriter final : public SsdiWriter {
 public:
  QuillmereSsdiWriter(ByteSink& sink, const std::int64_t& record_count);
  void WriteHeader() override;
  void WriteRecord(const SsdiRecord& record) override;
  void WriteTrailer() override;

 private:
  ByteSink& sink_;
  const std::int64_t& record_count_;
  std::string block_;
};

}  // namespace talmo

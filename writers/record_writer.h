#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "igi/igi_record.h"
#include "ssdi/ssdi_record.h"

// What a conversion hands its records to: one writer per output file, for
// one kind of record. Call order: WriteHeader at most once, before anything
// else (the conversion decides whether the format wants it); WriteRecord once
// per record, which only reads the record; WriteTrailer once at the end of
// the input, never when the user stopped the file; Finish last, once the
// file ends, with or without its trailer.
//
// The numbers a row carries are decided by the caller as it counts the
// file's rows, and passed in: no writer keeps a count of its own.
namespace talmo {

struct RecordPlace {
  // The record's number from 1. Both sides of a duplicated marriage carry
  // the number of the first side.
  std::int64_t number = 1;
  // The rows written to the file before this one, from 0; each side of a
  // marriage is a row of its own.
  std::int64_t row = 0;
};

template <typename Record>
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  virtual void WriteHeader() = 0;
  virtual void WriteRecord(const Record& record, RecordPlace place) = 0;
  // `rows`: every row handed to WriteRecord (the record count of the file).
  virtual void WriteTrailer(std::int64_t rows) = 0;
  // The file ends here. A writer whose library makes the file itself
  // finishes it (a stopped file keeps the rows written before the stop);
  // the others have written everything already.
  virtual void Finish() {}
  // How many rows the file holds at most; WriteRecord leaves out the rows
  // past it (a worksheet's row numbers are 16 bits).
  virtual std::int64_t RowCapacity() const { return std::numeric_limits<std::int64_t>::max(); }

  // Where a format's rows stand alone (config/output_formats.h): `rows`
  // rows that another writer of the format made beforehand, each handed as
  // the first of its file, on a sink of its own, put into the file as they
  // are, after the rows written so far (none of them past RowCapacity).
  // The writers of those formats take them; no other writer is given any.
  virtual void PutRows(std::string_view /*bytes*/, std::int64_t /*rows*/) {
    throw std::logic_error("rows made beforehand, for a writer whose rows do not stand alone");
  }
};

using IgiWriter = RecordWriter<IgiRecord>;
using SsdiWriter = RecordWriter<SsdiRecord>;

}  // namespace talmo

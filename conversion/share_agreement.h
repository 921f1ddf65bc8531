#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "conversion/chunk_claims.h"
#include "conversion/share_board.h"
#include "conversion/share_converter.h"
#include "conversion/share_result.h"
#include "input/line_chunk.h"

// The writing thread's side of the conversion threads' walks: at a line it
// meets between two entries, whether the walk of a conversion thread met
// that line so too (both walks then agree from there on), waiting for that
// walk if need be; and what it then takes of that walk.
namespace talmo {

class ShareAgreement {
 public:
  // `ahead` converts the chunks the writing thread converts while it waits.
  ShareAgreement(ShareBoard<ShareResult>& board, ChunkClaims& claims, ShareConverter& ahead)
      : board_(board), claims_(claims), ahead_(ahead) {}

  // At the line at `here`, met between two entries: true when the
  // conversion thread of its chunk met it so too, with more of its walk
  // after it; Take then takes that walk from there. Rethrows a failure of
  // that walk.
  bool Agrees(LinePlace here);
  // The walk Agrees found, from its line to where the walk ended.
  ShareRun Take();

 private:
  // At the first line between entries in chunk `chunk`: decides whether
  // this thread walks the chunk itself or takes a conversion thread's
  // walk of it, waiting for it if need be.
  void EnterChunk(std::int64_t chunk);

  ShareBoard<ShareResult>& board_;
  ChunkClaims& claims_;
  ShareConverter& ahead_;
  std::int64_t chunk_ = -1;              // of the last line between entries
  std::shared_ptr<ShareResult> result_;  // the conversion thread's result for it
  std::size_t mark_ = 0;                 // of the line agreed on, in result_
};

}  // namespace talmo

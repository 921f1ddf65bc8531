#pragma once

#include <memory>

#include "writers/writer_factory.h"

// Where a conversion gets its writers when not the output type's: a test
// puts in its own to watch what each writer is made with. Asked from the
// conversion threads too, so it must be safe to call from several at once.
namespace talmo {

class WriterSource {
 public:
  virtual ~WriterSource() = default;
  virtual std::unique_ptr<IgiWriter> MakeIgi(const WriterContext& context) const = 0;
  virtual std::unique_ptr<SsdiWriter> MakeSsdi(const WriterContext& context) const = 0;
};

}  // namespace talmo

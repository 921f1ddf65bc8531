#pragma once

#include "conversion/index_kind.h"

// Telling an input file's kind from its header.
namespace talmo {

class InputChannel;

// The kind named by the SOUR line of the header of a freshly opened input;
// Unknown when the first line is no header or no SOUR line names a known
// source ("IGI", "SSDF", exactly). The lines are read without being
// counted, up to the first level-0 line after the header.
IndexKind DetectIndexKind(InputChannel& input);

}  // namespace talmo

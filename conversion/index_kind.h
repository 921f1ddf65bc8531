#pragma once

// The two kinds of extract the program reads; Unknown also stands for a
// file the user chose to skip.
namespace talmo {

enum class IndexKind { IGI = 0, SSDI = 1, Unknown = 2 };

}  // namespace talmo

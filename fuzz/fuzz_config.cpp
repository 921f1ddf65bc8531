// Arbitrary bytes as a configuration file: decoding, loading it from an
// in-memory disk (a file that ends early ends the program with "Error
// reading file", which is caught here), saving and loading again, and a
// batch run over the two sample extracts with whatever settings it holds.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "fuzz_support.h"
#include "tests/support/memory_file_system.h"

namespace talmo::fuzz {
namespace {

std::string SampleFile(const char* name) {
  std::ifstream in(std::string(TALMO_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string& Smith() {
  static const std::string bytes = SampleFile("SMITH.GED");
  return bytes;
}
const std::string& Kowalski() {
  static const std::string bytes = SampleFile("KOWALSKI.GED");
  return bytes;
}

bool Mended(const Settings& s) {
  if (!IsValidOutputType(s.OutputType)) return false;
  for (const FieldLayout& l : s.IgiLayout)
    if (l.Width == 0) return false;
  for (const FieldLayout& l : s.SsdiLayout)
    if (l.Width == 0) return false;
  return true;
}

}  // namespace
}  // namespace talmo::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (talmo::fuzz::Smith().empty() || talmo::fuzz::Kowalski().empty()) talmo::fuzz::Fail("samples not found");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talmo;
  using namespace talmo::fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Settings defaults;
  SetDefaults(defaults);
  Settings decoded = defaults;
  const DecodeResult result = DecodeConfiguration(bytes, decoded);
  if (result != DecodeResult::kLoaded) {
    Require(decoded == defaults, "a foreign or short file changes nothing");
  } else {
    Settings again = defaults;
    Require(DecodeConfiguration(EncodeConfiguration(decoded), again) == DecodeResult::kLoaded, "re-decode");
    Require(again == decoded, "encoding keeps what was decoded");
  }

  // Loading through the file system, as at start-up.
  MemoryFileSystem fs;
  fs.SetReadChunk(1 + size % 7);
  fs.SetFile("A:\\TALMO.CFG", bytes);
  Settings loaded = defaults;
  bool ended = false;
  try {
    LoadConfiguration(fs, "A:\\TALMO.CFG", loaded);
  } catch (const ProgramExit& exit) {
    ended = true;
    Require(exit.output == "Error reading file\n\n" && exit.status == 100, "a short file is a read error");
  }
  Require(ended == (result == DecodeResult::kTruncated), "only a short file ends the program");
  Require(fs.OpenHandles() == 0, "the file is closed");
  if (result == DecodeResult::kForeign) Require(loaded == defaults, "a foreign file changes nothing");
  if (result != DecodeResult::kLoaded) return 0;
  Require(Mended(loaded), "damaged values are mended");

  // What is saved loads back the same.
  SaveConfiguration(fs, "A:\\COPY.CFG", loaded);
  Settings copy = defaults;
  LoadConfiguration(fs, "A:\\COPY.CFG", copy);
  Require(copy == loaded, "save and load again");

  // A batch run with these settings over the samples: any mask, output path,
  // layout and delimiters. An I/O failure (a path that leads nowhere) is a
  // normal end; the inputs and the configuration are never written.
  fs.SetFile("A:\\SMITH.GED", Smith());
  fs.SetFile("A:\\KOWALSKI.GED", Kowalski());
  fs.MakeDirectory("A:\\OUT");
  RunBatch(fs);
  Require(*fs.Find("A:\\SMITH.GED") == Smith() && *fs.Find("A:\\KOWALSKI.GED") == Kowalski(),
          "the inputs are unchanged");
  Require(*fs.Find("A:\\TALMO.CFG") == bytes, "the configuration is unchanged");
  return 0;
}

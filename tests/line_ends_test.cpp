#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "control/driver.h"
#include "platform/clock.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "test_support.h"
#include "tests/support/memory_file_system.h"

// An extract converts to the same bytes whichever line ends it uses: CR LF,
// LF alone, LF CR, CR alone or a mix of them, for IGI and SSDI and into
// every output format, through the kind detection and the converters.
namespace talmo {
namespace {

using test::Sample;

// The CR LF extract with the line end of line i given by `end_of(i)`.
std::string WithLineEnds(const std::string& crlf, const std::function<std::string_view(std::size_t)>& end_of) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < crlf.size(); ++line) {
    std::size_t end = crlf.find("\r\n", pos);
    if (end == std::string::npos) end = crlf.size();
    out.append(crlf, pos, end - pos);
    if (end < crlf.size()) out += end_of(line);
    pos = end + 2;
  }
  return out;
}

struct Twin {
  const char* what;
  std::function<std::string_view(std::size_t)> end_of;
};

const Twin kTwins[] = {
    {"LF alone", [](std::size_t) { return std::string_view("\n"); }},
    {"LF CR", [](std::size_t) { return std::string_view("\n\r"); }},
    {"CR alone", [](std::size_t) { return std::string_view("\r"); }},
    {"mixed",
     [](std::size_t i) {
       static constexpr std::string_view kEnds[] = {"\n", "\r\n", "\n\r", "\r"};
       return kEnds[i % 4];
     }},
};

// The output file of a batch run over `extract` as A:IN.GED.
std::string BatchOutput(const std::string& extract, int type) {
  MemoryFileSystem fs;
  fs.SetFile("A:IN.GED", extract);
  fs.SetFile("A:TALMO.CFG", test::DefaultConfigBytes(type));
  const test::BatchOutcome run = test::RunBatchOn(fs);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.notes.find("unknown type"), std::string::npos) << run.notes;
  const std::string* out = fs.Find("A:IN." + std::string(OutputExtension(type)));
  return out != nullptr ? *out : std::string();
}

TEST(LineEnds, EveryKindOfLineEndConvertsLikeCrLf) {
  for (const char* sample : {"SMITH.GED", "KOWALSKI.GED"}) {
    const std::string crlf = Sample(sample);
    for (int type = 1; type <= 5; ++type) {
      const std::string expected = BatchOutput(crlf, type);
      ASSERT_FALSE(expected.empty());
      for (const Twin& twin : kTwins) {
        SCOPED_TRACE(std::string(sample) + ", " + twin.what + ", type " + std::to_string(type));
        const std::string extract = WithLineEnds(crlf, twin.end_of);
        ASSERT_EQ(extract.find("\r\n") == std::string::npos, twin.what != std::string_view("mixed"));
        EXPECT_BYTES_EQ(expected, BatchOutput(extract, type));
      }
    }
  }
}

// The real program, in a batch run: the samples with their CRs taken out
// give the files their CR LF originals give.
TEST(LineEnds, LfOnlySamplesThroughTheProgram) {
  test::TempDir crlf_dir, lf_dir;
  for (const char* sample : {"SMITH.GED", "KOWALSKI.GED"}) {
    const std::string crlf = Sample(sample);
    test::WriteFile(crlf_dir / sample, crlf);
    test::WriteFile(lf_dir / sample, WithLineEnds(crlf, [](std::size_t) { return std::string_view("\n"); }));
  }
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    std::string errs[2];
    int n = 0;
    for (const test::TempDir* dir : {&crlf_dir, &lf_dir}) {
      test::WriteFile(*dir / "TALMO.CFG", test::DefaultConfigBytes(type));
      test::RunOptions options;
      options.directory = dir->Path();
      test::RunResult r = test::RunTalmo({"/GO", "C=TALMO.CFG"}, options);
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      errs[n++] = r.err;
    }
    EXPECT_EQ(errs[1], errs[0]);  // the same kinds and record counts
    for (const char* base : {"SMITH.", "KOWALSKI."}) {
      const std::string name = base + std::string(OutputExtension(type));
      EXPECT_BYTES_EQ(test::ReadFile(crlf_dir / name), test::ReadFile(lf_dir / name)) << name;
    }
  }
}

}  // namespace
}  // namespace talmo

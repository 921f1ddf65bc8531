#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "control/driver.h"
#include "conversion_fixture.h"
#include "igi/igi_record.h"
#include "platform/host_file_system.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "ssdi/ssdi_record.h"
#include "test_support.h"
#include "tests/support/fixed_clock.h"

namespace talmo {
namespace {

using test::CompactSettings;
using test::Crlf;
using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WantOnly;
using test::WriteFile;

const std::string kIgiFile = Crlf(
    "0 HEAD\n1 SOUR IGI\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 CHR\n2 DATE 12 MAR 1850\n"
    "0 @I2@ INDI\n1 NAME William /Smith/\n1 SEX M\n"
    "0 @F1@ FAM\n1 CHIL @I1@\n"
    "0 TRLR\n");
const std::string kSsdiFile = Crlf(
    "0 HEAD\n1 SOUR SSDF\n"
    "0 @I1@ INDI\n1 NAME Frank /Novak/\n1 NOTE Social Security Number: 275-22-0914\n"
    "0 TRLR\n");

// Delimited text of a few fields, so each kind shows in its output.
Settings SmallTextSettings() {
  Settings s = CompactSettings();
  WantOnly(s.IgiWanted, {IgiField::SURNAME, IgiField::GIVEN_NAME, IgiField::SEX});
  WantOnly(s.SsdiWanted, {SsdiField::SURNAME, SsdiField::SS_NUMBER});
  return s;
}
constexpr std::string_view kIgiOutput = "Smith|John |M\n\x1A";
constexpr std::string_view kSsdiOutput = "Novak|275-22-0914\n\x1A";

// The whole program in-process on a temporary directory that is drive A:
// (and B: its subdirectory BDRIVE), with no terminal.
class DriverRun : public ::testing::Test {
 protected:
  DriverRun()
      : fs_([this](char drive) { return drive == 'B' ? dir_ / "BDRIVE" : dir_.Path(); }), clock_({1997, 3, 14}) {}

  std::string Path(std::string_view name) const { return dir_ / name; }
  void Put(std::string_view name, std::string_view bytes) { WriteFile(Path(name), bytes); }
  void MakeDir(std::string_view name) { std::filesystem::create_directories(Path(name)); }
  void SaveSettings(const Settings& s, std::string_view name = "TALMO.CFG") { Put(name, EncodeConfiguration(s)); }
  std::vector<std::string> Names(std::string_view sub = "") const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(sub.empty() ? dir_.Path() : Path(sub)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  int Run(std::vector<std::string> parameters = {"/GO", "C=A:TALMO.CFG"}) {
    Driver driver(
        {.fs = fs_, .screen = screen_, .keys = keys_, .clock = clock_, .notes = &notes_, .ahead = &kNoFilesAhead});
    return driver.Run(parameters);
  }
  // The exit an I/O failure ends the run with.
  ProgramExit RunToExit(std::vector<std::string> parameters = {"/GO", "C=A:TALMO.CFG"}) {
    try {
      Run(std::move(parameters));
    } catch (const ProgramExit& exit) {
      return exit;
    }
    ADD_FAILURE() << "the run ended normally";
    return {};
  }

  TempDir dir_;
  HostFileSystem fs_;
  CellScreen screen_;
  NoKeys keys_;
  FixedClock clock_;
  std::ostringstream notes_;
};

TEST_F(DriverRun, BatchWithoutConfigurationConvertsWithTheDefaultsAndSavesThem) {
  Put("SMITH.GED", kIgiFile);
  EXPECT_EQ(Run(), 0);
  std::string config = ReadFile(Path("TALMO.CFG"));
  EXPECT_EQ(config.size(), 133u);
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(kOutputDbase), config);
  EXPECT_TRUE(FileExists(Path("SMITH.DBF")));
  // One line for each file converted, what it did.
  EXPECT_EQ(notes_.str(), "SMITH.GED (IGI) -> SMITH.DBF: 1 record\n");
}

TEST_F(DriverRun, KindComesFromTheExactSourceInTheHeader) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view output;  // empty: of unknown kind, skipped
  };
  const Case cases[] = {
      {"IGI", "0 HEAD\n1 SOUR IGI\n0 TRLR\n", "Surname|Given name|Sex\n\x1A"},
      {"SSDI", "0 HEAD\n2 SOUR SSDF\n0 TRLR\n", "Surname|Social Security Number\n\x1A"},
      {"header ends the file", "0 HEAD\n1 SOUR IGI", "Surname|Given name|Sex\n\x1A"},
      {"later source wins", "0 HEAD\n1 SOUR SSDF\n1 SOUR IGI\n1 SOUR PAF\n0 TRLR\n", "Surname|Given name|Sex\n\x1A"},
      {"first line no header", "1 SOUR IGI\n0 HEAD\n1 SOUR IGI\n", ""},
      {"no SOUR", "0 HEAD\n1 DEST IGI\n0 TRLR\n", ""},
      {"trailing blank", "0 HEAD\n1 SOUR IGI \n0 TRLR\n", ""},
      {"lower case", "0 HEAD\n1 SOUR ssdf\n0 TRLR\n", ""},
      {"SOUR after the header", "0 HEAD\n0 @I1@ INDI\n1 SOUR IGI\n", ""},
      {"empty file", "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sub = "D" + std::to_string(++n);
    MakeDir(sub);
    Put(sub + "/X.GED", Crlf(c.text));
    Settings s = SmallTextSettings();
    s.WantHeaders = true;
    s.InputMask = "A:\\" + sub + "\\*.GED";
    s.OutputPath = "A:\\" + sub + "\\";
    SaveSettings(s);
    notes_.str("");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(FileExists(Path(sub + "/X.TXT")));
    EXPECT_BYTES_EQ(c.output, ReadFile(Path(sub + "/X.TXT")));
    // With no terminal the question takes its default answer and says so.
    const bool ssdi = c.output.find("Social") != std::string_view::npos;
    EXPECT_EQ(notes_.str(), c.output.empty() ? "X.GED is of unknown type.  Please choose one. -> Skip to next file\n"
                            : ssdi           ? "X.GED (SSDI) -> X.TXT: 0 records\n"
                                             : "X.GED (IGI) -> X.TXT: 0 records\n");
  }
}

TEST_F(DriverRun, ConvertsEveryMatchingFileByItsKind) {
  Put("SMITH.GED", kIgiFile);
  Put("NOVAK.ged", kSsdiFile);
  Put("OTHER.TXT", "x");
  SaveSettings(SmallTextSettings());
  EXPECT_EQ(Run(), 0);
  EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path("SMITH.TXT")));
  EXPECT_BYTES_EQ(kSsdiOutput, ReadFile(Path("NOVAK.TXT")));
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"NOVAK.TXT", "NOVAK.ged", "OTHER.TXT", "SMITH.GED", "SMITH.TXT", "TALMO.CFG"}));
}

TEST_F(DriverRun, OutputNamesFollowThePathRules) {
  struct Case {
    std::string_view mask, output_path, input, output;
  };
  const Case cases[] = {
      {"A:*.GED", "A:", "X.GED", "X.TXT"},
      {"A:\\IN\\*.GED", "A:", "IN/X.GED", "X.TXT"},
      {"A:\\IN\\*.GED", "A:\\OUT\\", "IN/X.GED", "OUT/X.TXT"},
      {"A:/in/*.ged", "A:/OUT/", "IN/X.GED", "OUT/X.TXT"},
      // The last element of the output path is taken for a file name.
      {"A:\\IN\\*.GED", "A:\\OUT", "IN/X.GED", "X.TXT"},
      {"A:\\IN\\*.GED", "A:\\OUT\\SUB", "IN/X.GED", "OUT/X.TXT"},
      {"A:\\IN\\*.GED", "B:", "IN/X.GED", "BDRIVE/X.TXT"},
      {"B:*.*", "A:\\OUT\\", "BDRIVE/X.GED", "OUT/X.TXT"},
      {"A:\\IN\\X", "A:\\OUT\\", "IN/X", "OUT/X.TXT"},
      {"A:\\IN\\X.Y.GED", "A:\\OUT\\", "IN/X.Y.GED", "OUT/X.Y.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " to " + std::string(c.output_path));
    for (auto& e : std::filesystem::directory_iterator(dir_.Path())) std::filesystem::remove_all(e.path());
    MakeDir("IN");
    MakeDir("OUT");
    MakeDir("BDRIVE");
    Put(c.input, kIgiFile);
    Settings s = SmallTextSettings();
    s.InputMask = c.mask;
    s.OutputPath = c.output_path;
    SaveSettings(s);
    EXPECT_EQ(Run(), 0);
    EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path(c.output)));
  }
}

TEST_F(DriverRun, InputsThatAreNotPlainFilesOrWouldBeOverwrittenArePassedOver) {
  MakeDir("SUB");
  MakeDir("DIR.GED");
  MakeDir("CFG");
  Put("A.GED", kIgiFile);
  Put("B.GED", kSsdiFile);
  Put("NOTES.TXT", "notes\r\n");
  Put("C.GED", kIgiFile);
  Put("C.TXT", "kept\r\n");
  Settings s = SmallTextSettings();
  s.InputMask = "A:*.*";
  SaveSettings(s, "CFG/TALMO.CFG");
  EXPECT_EQ(Run({"/GO", "C=A:\\CFG\\TALMO.CFG"}), kExitFilesPassedOver);
  EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path("A.TXT")));
  EXPECT_BYTES_EQ(kSsdiOutput, ReadFile(Path("B.TXT")));
  // An input's output that is an input of the pass (or itself) is left alone.
  EXPECT_BYTES_EQ("notes\r\n", ReadFile(Path("NOTES.TXT")));
  EXPECT_BYTES_EQ("kept\r\n", ReadFile(Path("C.TXT")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.GED", "A.TXT", "B.GED", "B.TXT", "C.GED", "C.TXT", "CFG", "DIR.GED",
                                               "NOTES.TXT", "SUB"}));
  // Files made by the pass (A.TXT, B.TXT) are not inputs of it.
  std::string notes = notes_.str();
  EXPECT_NE(notes.find("C.GED skipped"), std::string::npos) << notes;
  EXPECT_NE(notes.find("NOTES.TXT skipped"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("A.TXT is"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("A.TXT skipped"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("unknown type"), std::string::npos) << notes;
}

TEST_F(DriverRun, NamesNoDosPathCanHoldArePassedOverAndTheRunGoesOn) {
  // Each of these, read back as a DOS path, names another file or a drive.
  for (std::string_view name : {"back\\slash.GED", "C:FOO.GED", "colon:x.GED", "tab\tname.GED"}) Put(name, kSsdiFile);
  Put("x.GED", kIgiFile);
  Put("Z.GED", kIgiFile);
  SaveSettings(SmallTextSettings());
  EXPECT_EQ(Run(), 0);
  EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path("x.TXT")));
  EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path("Z.TXT")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"C:FOO.GED", "TALMO.CFG", "Z.GED", "Z.TXT", "back\\slash.GED",
                                               "colon:x.GED", "tab\tname.GED", "x.GED", "x.TXT"}));
  const std::string notes = notes_.str();
  for (std::string_view name : {"back\\slash.GED", "C:FOO.GED", "colon:x.GED", "tab\\x09name.GED"})
    EXPECT_NE(notes.find(std::string(name) + " skipped: a DOS path cannot hold its name\n"), std::string::npos)
        << name << "\n"
        << notes;
}

TEST_F(DriverRun, AnOutputOfThePassIsNeverReplaced) {
  // Both names agree in the 64 characters an output name is made from.
  const std::string stem(64, 'L');
  Put(stem + "ONE.GED", kIgiFile);
  Put(stem + "TWO.GED", kSsdiFile);
  SaveSettings(SmallTextSettings());
  EXPECT_EQ(Run(), kExitFilesPassedOver);
  EXPECT_EQ(Names(), (std::vector<std::string>{stem + ".TXT", stem + "ONE.GED", stem + "TWO.GED", "TALMO.CFG"}));
  // Whichever came first in the directory is the one converted.
  const std::string notes = notes_.str();
  const std::string output = " skipped: its output A:" + stem + ".TXT was already written from A:" + stem;
  const bool one_first = notes.find(stem + "TWO.GED" + output + "ONE.GED\n") != std::string::npos;
  const bool two_first = notes.find(stem + "ONE.GED" + output + "TWO.GED\n") != std::string::npos;
  ASSERT_TRUE(one_first || two_first) << notes;
  EXPECT_BYTES_EQ(one_first ? kIgiOutput : kSsdiOutput, ReadFile(Path(stem + ".TXT")));
}

// A batch run whose mask matches no file converts nothing and says so, with
// a status of its own, so that a script can tell.
TEST_F(DriverRun, MaskMatchingNothingEndsWithItsOwnStatus) {
  for (std::string_view mask : {"A:*.GED", "A:\\NOWHERE\\*.GED", "A:NOPE.GED"}) {
    SCOPED_TRACE(mask);
    Put("X.DAT", kIgiFile);
    Settings s = SmallTextSettings();
    s.InputMask = mask;
    SaveSettings(s);
    EXPECT_EQ(Run(), kExitNoInputFile);
    EXPECT_EQ(Names(), (std::vector<std::string>{"TALMO.CFG", "X.DAT"}));
    // One line says where the pass looked.
    const std::string notes = notes_.str();
    EXPECT_EQ(notes.rfind("No input file matches " + std::string(mask), 0), 0u) << notes;
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 1) << notes;
    notes_.str("");
  }
}

TEST_F(DriverRun, ConfigurationIsFoundWhateverTheCaseOfItsName) {
  Put("SMITH.GED", kIgiFile);
  SaveSettings(SmallTextSettings(), "my.cfg");
  EXPECT_EQ(Run({"c=a:my.cfg", "/go"}), 0);
  EXPECT_BYTES_EQ(kIgiOutput, ReadFile(Path("SMITH.TXT")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"SMITH.GED", "SMITH.TXT", "my.cfg"}));
}

TEST_F(DriverRun, IoFailuresEndTheRunWithTheirMessageAndCode) {
  {
    // The configuration cannot be written: nothing of it is left.
    test::FileSizeLimit full(100);
    ProgramExit exit = RunToExit({"/GO", "C=A:NEW.CFG"});
    EXPECT_EQ(exit.output, "Error writing file\n\n");
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(Names(), std::vector<std::string>{});
  }

  // The output directory does not exist.
  Put("SMITH.GED", kIgiFile);
  Settings s = SmallTextSettings();
  s.OutputPath = "A:\\MISSING\\";
  SaveSettings(s);
  ProgramExit missing = RunToExit();
  EXPECT_EQ(missing.output, "Path not found\n\n");
  EXPECT_EQ(missing.status, 3);
}

}  // namespace
}  // namespace talmo

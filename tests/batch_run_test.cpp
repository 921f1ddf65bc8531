#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/command_line.h"
#include "control/driver.h"
#include "test_support.h"

// Whole runs of the real program in batch mode, as a script or cron job
// would start it: no terminal, standard input a pipe.
namespace talmo {
namespace {

using test::Crlf;
using test::FileExists;
using test::ReadFile;
using test::RunOptions;
using test::RunResult;
using test::RunTalmo;
using test::TempDir;
using test::WriteFile;

using test::Sample;

RunOptions In(const TempDir& dir) {
  RunOptions options;
  options.directory = dir.Path();
  return options;
}

// Delimited text with the default fields and delimiters.
void SaveDelimitedConfig(const std::string& path) {
  Settings s;
  SetDefaults(s);
  s.OutputType = kOutputDelimitedText;
  WriteFile(path, EncodeConfiguration(s));
}

TEST(BatchRun, WithoutConfigurationConvertsWithDefaultsAndLeavesThem) {
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "SMITH.GED (IGI) -> SMITH.DBF: 5 records\n");
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(kOutputDbase), ReadFile(dir / "TALMO.CFG"));
  EXPECT_EQ(ReadFile(dir / "TALMO.CFG").size(), 133u);
  EXPECT_TRUE(FileExists(dir / "SMITH.DBF"));
}

TEST(BatchRun, SamplesToDelimitedText) {
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  WriteFile(dir / "KOWALSKI.GED", Sample("KOWALSKI.GED"));
  SaveDelimitedConfig(dir / "TALMO.CFG");
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  std::string smith = ReadFile(dir / "SMITH.TXT");
  std::string kowalski = ReadFile(dir / "KOWALSKI.TXT");
  // Titles and three births, then a marriage from both sides.
  EXPECT_EQ(std::count(smith.begin(), smith.end(), '^'), 1 + 5);
  EXPECT_EQ(std::count(kowalski.begin(), kowalski.end(), '^'), 1 + 4);
  EXPECT_NE(smith.find("^Smith@John @M@C@12 MAR@1850@Saint Mary Redcliffe, Bristol, Gloucester, England@"
                       "William @Smith@Mary Ann @Jones@@@5 JUN 1975@SLAKE@10 JUL 1975@SLAKE@20 AUG 1976@SLAKE@"
                       "Batch C012345 Sheet 12 Source Call No. 0990123^"),
            std::string::npos)
      << smith;
  EXPECT_NE(smith.find("^Green@Elizabeth @F@M@ 3 OCT@1872@Leeds, Yorkshire, England@@@@@Thomas @Brown@"),
            std::string::npos)
      << smith;
  EXPECT_NE(kowalski.find("^Novak@Frank @28 MAY@1899@@   DEC@1969@@275-22-0914@@@44109@^"), std::string::npos)
      << kowalski;
  EXPECT_EQ(smith.back(), '\x1A');
  EXPECT_EQ(kowalski.back(), '\x1A');
  EXPECT_EQ(smith.find_first_of("\r\n"), std::string::npos);
}

TEST(BatchRun, TypeInputAndOutputFromTheCommandLineLeaveTheConfigurationAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir / "IN");
  std::filesystem::create_directory(dir / "OUT");
  WriteFile(dir / "IN/SMITH.GED", Sample("SMITH.GED"));
  WriteFile(dir / "IN/KOWALSKI.GED", Sample("KOWALSKI.GED"));
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));  // the stored mask's match: not converted
  SaveDelimitedConfig(dir / "TALMO.CFG");
  const std::string stored = ReadFile(dir / "TALMO.CFG");
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG", "T=csv", "i=a:\\in\\s*.ged", "O=A:\\OUT\\"}, In(dir));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "SMITH.GED (IGI) -> SMITH.CSV: 5 records\n");
  EXPECT_TRUE(ReadFile(dir / "OUT/SMITH.CSV").starts_with("\xEF\xBB\xBFSurname,Given name,Sex,"));
  EXPECT_FALSE(FileExists(dir / "OUT/KOWALSKI.CSV"));
  EXPECT_FALSE(FileExists(dir / "SMITH.TXT"));
  EXPECT_BYTES_EQ(stored, ReadFile(dir / "TALMO.CFG"));

  // By number, on the stored mask and path: the workbook lands beside its input.
  RunResult workbook = RunTalmo({"/GO", "C=TALMO.CFG", "T=7"}, In(dir));
  ASSERT_EQ(workbook.status, 0) << workbook.out << workbook.err;
  EXPECT_EQ(workbook.err, "SMITH.GED (IGI) -> SMITH.XLSX: 5 records\n");
  EXPECT_TRUE(ReadFile(dir / "SMITH.XLSX").starts_with("PK"));
  EXPECT_BYTES_EQ(stored, ReadFile(dir / "TALMO.CFG"));
}

TEST(BatchRun, AnOutputTypeThatNamesNoFormatEndsTheRunBeforeAnything) {
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  struct Case {
    const char* given;
    const char* named;  // upper-cased
  };
  for (const Case c : {Case{"TXT", "TXT"}, Case{"9", "9"}, Case{"xls", "XLS"}}) {
    SCOPED_TRACE(c.given);
    RunResult r = RunTalmo({"/GO", "C=TALMO.CFG", std::string("T=") + c.given}, In(dir));
    EXPECT_EQ(r.status, kExitUnknownOutputType);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(UnknownOutputTypeLine(c.named))) << r.err;
    EXPECT_NE(r.err.find("7 or XLSX (Excel workbook)"), std::string::npos) << r.err;
  }
  // Not even the configuration file was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(BatchRun, ACharacterSetNotKnownEndsTheRunBeforeAnythingAndOneKnownReadsEveryInput) {
  TempDir dir;
  std::string extract = Sample("SMITH.GED");
  // José in Mac Roman, under a header that says ANSEL.
  extract.replace(extract.find("John /Smith/"), 12, "Jos\x8E /Smith/");
  WriteFile(dir / "SMITH.GED", extract);
  RunResult refused = RunTalmo({"/GO", "C=TALMO.CFG", "T=csv", "E=koi8"}, In(dir));
  EXPECT_EQ(refused.status, kExitUnknownCharacterSet);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, UnknownCharacterSetLine("KOI8"));
  // Not even the configuration file was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  RunResult run = RunTalmo({"/GO", "C=TALMO.CFG", "T=csv", "E=mac"}, In(dir));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "SMITH.GED (IGI) -> SMITH.CSV: 5 records\n");
  EXPECT_NE(ReadFile(dir / "SMITH.CSV").find("\r\nSmith,José,M,"), std::string::npos) << ReadFile(dir / "SMITH.CSV");
  // The configuration file does not keep it.
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(kOutputDbase), ReadFile(dir / "TALMO.CFG"));
}

// A mask that matches no file, by its name or in a missing directory, ends
// the run with a status of its own and a line naming the mask. A parameter
// the program does not know is named, and otherwise ignored: the stored
// output type is used.
TEST(BatchRun, AMaskMatchingNoFileHasItsStatusAndUnknownParametersAreNamed) {
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  SaveDelimitedConfig(dir / "TALMO.CFG");
  struct Case {
    std::string parameter, line;
  };
  const Case cases[] = {
      {"I=NOPE.GED", "No input file matches NOPE.GED\n"},
      {"I=nowhere\\*.ged", "No input file matches NOWHERE\\*.GED (looked in " + dir.Path() + "/NOWHERE)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    RunResult r = RunTalmo({"/GO", "C=TALMO.CFG", c.parameter}, In(dir));
    EXPECT_EQ(r.status, kExitNoInputFile);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line);
  }
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::vector<std::string>{"SMITH.GED", "TALMO.CFG"}));

  RunResult r = RunTalmo({"/GO", "-T=6", "C=TALMO.CFG", "/gone", "\x1B[2J"}, In(dir));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "ignored: -T=6\nignored: /gone\nignored: \\x1B[2J\nSMITH.GED (IGI) -> SMITH.TXT: 5 records\n");
  EXPECT_TRUE(FileExists(dir / "SMITH.TXT"));
}

TEST(BatchRun, ACsvOrWorkbookOutputIsNeverAnInput) {
  TempDir dir;
  const std::string extract = Sample("SMITH.GED");
  WriteFile(dir / "SMITH.CSV", extract);
  WriteFile(dir / "SMITH.XLSX", extract);
  SaveDelimitedConfig(dir / "TALMO.CFG");
  for (const char* type : {"CSV", "XLSX"}) {
    SCOPED_TRACE(type);
    RunResult r = RunTalmo({"/GO", "C=TALMO.CFG", std::string("T=") + type, std::string("I=*.") + type}, In(dir));
    EXPECT_EQ(r.status, kExitFilesPassedOver) << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("SMITH.") + type + " skipped"), std::string::npos) << r.err;
    EXPECT_BYTES_EQ(extract, ReadFile(dir / (std::string("SMITH.") + type)));
  }
}

TEST(BatchRun, UnknownKindIsSkippedWithANote) {
  TempDir dir;
  WriteFile(dir / "ODD.GED", Crlf("0 HEAD\n1 SOUR IGI \n0 TRLR\n"));
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  SaveDelimitedConfig(dir / "TALMO.CFG");
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("ODD.GED is of unknown type.  Please choose one. -> Skip to next file"), std::string::npos)
      << r.err;
  EXPECT_TRUE(FileExists(dir / "ODD.TXT"));
  EXPECT_EQ(ReadFile(dir / "ODD.TXT"), "");
  EXPECT_GT(ReadFile(dir / "SMITH.TXT").size(), 100u);  // the files after it are converted
}

TEST(BatchRun, AnInputIsNeverItsOwnOutput) {
  TempDir dir;
  const std::string extract = Sample("SMITH.GED");
  WriteFile(dir / "SMITH.TXT", extract);
  Settings s;
  SetDefaults(s);
  s.OutputType = kOutputDelimitedText;
  s.InputMask = "A:*.TXT";
  WriteFile(dir / "TALMO.CFG", EncodeConfiguration(s));
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  // A script sees that not every file was converted.
  EXPECT_EQ(r.status, kExitFilesPassedOver);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("SMITH.TXT skipped"), std::string::npos) << r.err;
  EXPECT_BYTES_EQ(extract, ReadFile(dir / "SMITH.TXT"));
}

TEST(BatchRun, AnOutputOfTheRunIsNeverReplaced) {
  // Copied from a disk that keeps no case: two extracts whose names differ
  // only in case make the same output name here.
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  WriteFile(dir / "smith.ged", Sample("KOWALSKI.GED"));
  SaveDelimitedConfig(dir / "TALMO.CFG");
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  EXPECT_EQ(r.status, kExitFilesPassedOver) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  // Whichever came first in the directory is the one converted.
  const bool smith_first =
      r.err.find("smith.ged skipped: its output A:smith.TXT was already written from A:SMITH.GED") != std::string::npos;
  const bool kowalski_first = r.err.find(
                                  "SMITH.GED skipped: its output A:SMITH.TXT was already written from "
                                  "A:smith.ged") != std::string::npos;
  ASSERT_TRUE(smith_first != kowalski_first) << r.err;
  std::vector<std::string> outputs;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().extension() == ".TXT") outputs.push_back(entry.path().filename());
  ASSERT_EQ(outputs.size(), 1u);
  const std::string text = ReadFile(dir / outputs[0]);
  EXPECT_EQ(text.find("Novak") != std::string::npos, kowalski_first) << text;
}

TEST(BatchRun, DriveMappingAndEmptyPass) {
  TempDir home, data;
  WriteFile(data / "SMITH.GED", Sample("SMITH.GED"));
  SaveDelimitedConfig(home / "TALMO.CFG");
  RunOptions options = In(home);
  options.env["TALMO_DRIVE_A"] = data.Path();
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, options);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(FileExists(data / "SMITH.TXT"));
  EXPECT_FALSE(FileExists(home / "SMITH.TXT"));

  // The same mask in a directory that holds no match.
  RunResult empty = RunTalmo({"/GO", "C=TALMO.CFG"}, In(home));
  EXPECT_EQ(empty.status, kExitNoInputFile);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "No input file matches A:*.GED (looked in " + home.Path() + ")\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path()), {}), 1);
}

TEST(BatchRun, WriteFailuresEndWithTheMessageAndANonZeroStatus) {
  TempDir dir;
  // The configuration file cannot be written: the disk is full after 100
  // bytes. Nothing of it is left, so the next run creates it afresh
  // instead of failing to read a part of it.
  RunOptions full_disk = In(dir);
  full_disk.file_size_limit = 100;
  RunResult full = RunTalmo({"/GO", "C=TALMO.CFG"}, full_disk);
  EXPECT_EQ(full.out, "Error writing file\n\n");
  EXPECT_EQ(full.status, 101);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  RunResult next = RunTalmo({"/GO", "C=TALMO.CFG"}, In(dir));
  EXPECT_EQ(next.status, kExitNoInputFile) << next.out << next.err;  // nothing to convert
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(kOutputDbase), ReadFile(dir / "TALMO.CFG"));

  // An output file outgrows the file-size limit.
  std::string big = "0 HEAD\n1 SOUR SSDF\n";
  for (int i = 0; i < 200; ++i)
    big += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Frank /Novak/\n1 DEAT\n2 DATE 9 DEC 1969\n";
  WriteFile(dir / "BIG.GED", Crlf(big + "0 TRLR\n"));
  SaveDelimitedConfig(dir / "TALMO.CFG");
  RunOptions limited = In(dir);
  limited.file_size_limit = 2000;
  RunResult r = RunTalmo({"/GO", "C=TALMO.CFG"}, limited);
  EXPECT_EQ(r.out, "Error writing file\n\n");
  EXPECT_EQ(r.status, 101);
}

TEST(BatchRun, WithoutTerminalTheScreensAreNotStarted) {
  TempDir dir;
  SaveDelimitedConfig(dir / "TALMO.CFG");
  RunResult r = RunTalmo({"C=TALMO.CFG"}, In(dir));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("/GO"), std::string::npos) << r.err;
}

TEST(BatchRun, HelpVersionAndFormatsPrintAndDoNothingElse) {
  // Even with /GO: nothing is converted and no configuration is created.
  TempDir dir;
  WriteFile(dir / "SMITH.GED", Sample("SMITH.GED"));
  for (const char* word : {"/?", "-h", "--help", "--version", "--list-formats"}) {
    SCOPED_TRACE(word);
    RunResult r = RunTalmo({"/GO", "C=MY.CFG", word}, In(dir));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    if (std::string_view(word) == "--version") {
      EXPECT_EQ(r.out, "talmo 2.0\n");
    } else if (std::string_view(word) == "--list-formats") {
      EXPECT_TRUE(r.out.starts_with("1 DBF dBase\n2 DAT Quillmere\n3 TXT Formatted Text\n")) << r.out;
      EXPECT_TRUE(r.out.ends_with("\n8 DB SQLite database\n")) << r.out;
    } else {
      EXPECT_TRUE(
          r.out.starts_with("Usage: talmo [/GO] [/MONO | /COLOR] [C=path] [T=type] [E=set] [I=mask] [O=path]\n"))
          << r.out;
      for (const char* part : {"/MONO", "/COLOR", "C=path", "T=type", "I=mask", "O=path", "XLSX", "--version",
                               "XDG_CONFIG_HOME", "This run's: MY.CFG\n", "Exit status", "101 write error",
                               "64 when T= names no output type", "E=set", "WINDOWS-1252", "66 when /GO finds no file"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"SMITH.GED"});
}

TEST(BatchRun, ProgramInItsBuildTreeKeepsItsConfigurationBesideIt) {
  // The build tree is writable, so no user configuration directory is used.
  TempDir dir;
  RunOptions options = In(dir);
  options.env["XDG_CONFIG_HOME"] = dir / "xdg";
  RunResult r = RunTalmo({"--help"}, options);
  const std::string beside = std::filesystem::path(TALMO_BINARY).parent_path().string() + "/TALMO.CFG";
  EXPECT_NE(r.out.find("This run's: " + beside + "\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace talmo

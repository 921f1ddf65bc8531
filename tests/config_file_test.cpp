#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "platform/host_file_system.h"
#include "platform/program_exit.h"
#include "test_support.h"

namespace talmo {
namespace {

using test::ExitOf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The file for the default settings, byte by byte.
std::string DefaultFile() {
  std::string f = "TALMO20";
  f += "11";                     // WantHeaders, DuplicateSpouses
  f += '\x01';                   // OutputType: dBase
  f += "111111011111111111111";  // IGI wanted: all but 7 (DATE)
  f += "111101110111111";        // SSDI wanted: all but 5 and 9
  for (int width : {15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40}) {
    f += static_cast<char>(width);
    f += '\x01';
  }
  for (int width : {15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20}) {
    f += static_cast<char>(width);
    f += '\x01';
  }
  f += "\x07"
       "A:*.GED"
       "\x02"
       "A:"
       "\x01"
       "@"
       "\x01"
       "^";
  return f;
}

Settings Defaults() {
  Settings s;
  SetDefaults(s);
  return s;
}

// Settings in which every field differs from its default.
Settings Unusual() {
  Settings s;
  s.OutputType = 5;
  s.InputMask = "C:\\GENEALOGY\\EXTRACTS\\" + std::string(90 - 28, 'M') + "\x80\xFF.GED";
  s.OutputPath = std::string(90, 'P');
  s.WantHeaders = false;
  s.DuplicateSpouses = false;
  s.FieldDelimiter = "";
  s.RecordDelimiter = std::string(10, '\x1A');
  for (std::size_t i = 0; i < s.IgiWanted.size(); ++i) {
    s.IgiWanted[i] = i % 3 == 0;
    s.IgiLayout[i] = {static_cast<std::uint16_t>(255 - i), static_cast<std::uint16_t>(i)};
  }
  for (std::size_t i = 0; i < s.SsdiWanted.size(); ++i) {
    s.SsdiWanted[i] = i % 2 == 0;
    s.SsdiLayout[i] = {static_cast<std::uint16_t>(1 + i), static_cast<std::uint16_t>(255 - i)};
  }
  return s;
}

class ConfigFile : public testing::Test {
 protected:
  // Loads `bytes` from a file into settings that start as `before`.
  Settings LoadBytes(const std::string& bytes, const Settings& before) {
    WriteFile(dir / "TALMO.CFG", bytes);
    Settings s = before;
    LoadConfiguration(fs, "A:TALMO.CFG", s);
    return s;
  }
  TempDir dir;
  HostFileSystem fs{[this](char) { return dir.Path(); }};
};

TEST_F(ConfigFile, DefaultsAreWrittenAs133KnownBytes) {
  ASSERT_EQ(DefaultFile().size(), 133u);
  SaveConfiguration(fs, "A:TALMO.CFG", Defaults());
  EXPECT_BYTES_EQ(DefaultFile(), ReadFile(dir / "TALMO.CFG"));
  EXPECT_BYTES_EQ(DefaultFile(), test::DefaultConfigBytes(1));
}

TEST_F(ConfigFile, SavedSettingsLoadBackUnchanged) {
  for (const Settings& original : {Unusual(), Defaults()}) {
    SaveConfiguration(fs, "A:TALMO.CFG", original);
    Settings loaded = original.OutputType == 5 ? Defaults() : Unusual();
    LoadConfiguration(fs, "A:TALMO.CFG", loaded);
    EXPECT_EQ(loaded, original);
  }
  EXPECT_EQ(ReadFile(dir / "TALMO.CFG").size(), 133u);  // the last one saved: the defaults
}

TEST_F(ConfigFile, TheNewOutputTypesAreStoredInTheTypeByte) {
  for (std::uint16_t type : {kOutputCsv, kOutputXlsx, kOutputSqlite}) {
    Settings original = Unusual();
    original.OutputType = type;
    SaveConfiguration(fs, "A:TALMO.CFG", original);
    const std::string bytes = ReadFile(dir / "TALMO.CFG");
    EXPECT_EQ(bytes.size(), EncodeConfiguration(Unusual()).size());
    EXPECT_EQ(bytes[9], static_cast<char>(type));
    Settings loaded = Defaults();
    LoadConfiguration(fs, "A:TALMO.CFG", loaded);
    EXPECT_EQ(loaded, original);
  }
}

TEST_F(ConfigFile, SaveReplacesALongerFile) {
  WriteFile(dir / "TALMO.CFG", std::string(2000, 'z'));
  SaveConfiguration(fs, "A:TALMO.CFG", Defaults());
  EXPECT_BYTES_EQ(DefaultFile(), ReadFile(dir / "TALMO.CFG"));
}

TEST_F(ConfigFile, AForeignSignatureChangesNothing) {
  const std::string body = DefaultFile().substr(7);
  for (const std::string& bytes : {"talmo20" + body, "TALMO21" + body, "Talmo20" + body, " TALMO20" + body,
                                   std::string("TALMO2\0", 7) + body, std::string("PK\x03\x04 some archive")}) {
    SCOPED_TRACE(bytes.substr(0, 8));
    // Left exactly as they were, even values a loaded file would have mended.
    Settings before = Unusual();
    before.OutputType = 0;
    before.IgiLayout[3].Width = 0;
    EXPECT_EQ(LoadBytes(bytes, before), before);
    EXPECT_EQ(ReadFile(dir / "TALMO.CFG"), bytes);
  }
}

TEST_F(ConfigFile, OnlyTheCharacterOneIsTrue) {
  for (char flag : {'Y', 'T', 'y', '0', '\x01', ' ', '\xB1'}) {
    SCOPED_TRACE(testing::Message() << "flag byte " << static_cast<int>(static_cast<unsigned char>(flag)));
    std::string bytes = DefaultFile();
    for (std::size_t at = 7; at < 46; ++at)
      if (at != 9) bytes[at] = flag;  // every flag; 9 is the output type
    Settings s = LoadBytes(bytes, Defaults());
    EXPECT_FALSE(s.WantHeaders);
    EXPECT_FALSE(s.DuplicateSpouses);
    for (bool wanted : s.IgiWanted) EXPECT_FALSE(wanted);
    for (bool wanted : s.SsdiWanted) EXPECT_FALSE(wanted);
  }
}

TEST_F(ConfigFile, BytesAfterTheLastFieldAreIgnored) {
  EXPECT_EQ(LoadBytes(DefaultFile() + std::string(5000, '\x07'), Unusual()), Defaults());
}

TEST_F(ConfigFile, TextsLongerThanTheirSettingAreReadWholeAndCut) {
  Settings expected = Defaults();
  std::string bytes = DefaultFile().substr(0, 118);
  std::string mask = "C:\\" + std::string(86, 'D') + "\\*.GED";  // 95 characters
  ASSERT_EQ(mask.size(), 95u);
  bytes += static_cast<char>(mask.size()) + mask;
  bytes +=
      "\x07"
      "C:\\OUT\\";
  std::string delimiter = "<field-delimiter>";
  bytes += static_cast<char>(delimiter.size()) + delimiter;
  bytes +=
      "\x02"
      "\r\n";
  expected.InputMask = mask.substr(0, 90);
  expected.OutputPath = "C:\\OUT\\";
  expected.FieldDelimiter = delimiter.substr(0, 10);
  expected.RecordDelimiter = "\r\n";
  EXPECT_EQ(LoadBytes(bytes, Unusual()), expected);
}

TEST_F(ConfigFile, AFileThatEndsEarlyIsAReadError) {
  const std::string whole = DefaultFile();
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "file of " << length << " bytes");
    WriteFile(dir / "TALMO.CFG", whole.substr(0, length));
    Settings s = Defaults();
    ProgramExit exit = ExitOf([&] { LoadConfiguration(fs, "A:TALMO.CFG", s); });
    EXPECT_EQ(exit.output, "Error reading file\n\n");
    EXPECT_EQ(exit.status, 100);
  }
  // A text whose length byte promises more than the file holds.
  std::string bytes = whole.substr(0, 118) +
                      "\x50"
                      "A:*.GED";
  WriteFile(dir / "TALMO.CFG", bytes);
  Settings s = Defaults();
  EXPECT_EQ(ExitOf([&] { LoadConfiguration(fs, "A:TALMO.CFG", s); }).status, 100);
}

TEST_F(ConfigFile, DamagedValuesAreMendedAfterLoading) {
  struct Case {
    int stored_type;
    int loaded_type;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 1}, {200, 1}, {255, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored output type " << c.stored_type);
    std::string bytes = DefaultFile();
    bytes[9] = static_cast<char>(c.stored_type);
    EXPECT_EQ(LoadBytes(bytes, Unusual()).OutputType, c.loaded_type);
  }
  // Width 0 becomes the field's default width; a gap of 0 is a real gap.
  Settings stored = Defaults();
  stored.IgiLayout.fill({0, 0});
  stored.SsdiLayout.fill({0, 0});
  stored.IgiLayout[20] = {255, 255};
  stored.SsdiLayout[0] = {3, 0};
  SaveConfiguration(fs, "A:TALMO.CFG", stored);
  Settings loaded = Unusual();
  LoadConfiguration(fs, "A:TALMO.CFG", loaded);
  Settings expected = Defaults();
  for (auto& l : expected.IgiLayout) l.Gap = 0;
  for (auto& l : expected.SsdiLayout) l.Gap = 0;
  expected.IgiLayout[20] = {255, 255};
  expected.SsdiLayout[0] = {3, 0};
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(loaded.IgiLayout[7].Width, 50);    // PLACE
  EXPECT_EQ(loaded.SsdiLayout[10].Width, 11);  // SS_NUMBER
}

TEST_F(ConfigFile, MissingFileIsNotFound) {
  Settings s = Defaults();
  ProgramExit exit = ExitOf([&] { LoadConfiguration(fs, "A:NONE.CFG", s); });
  EXPECT_EQ(exit.output, "File not found\n\n");
  EXPECT_EQ(exit.status, 2);
}

TEST_F(ConfigFile, SaveFailuresEndTheProgram) {
  struct Case {
    const char* path;
    const char* output;
    int status;
  };
  const Case cases[] = {
      {"A:NODIR\\TALMO.CFG", "Path not found\n\n", 3},
      {"/proc/TALMO.CFG", "Disk is write protected\n\n", 150},
      {"A:FULL.CFG", "Error writing file\n\n", 101},
      {"/dev/full", "File access denied\n\n", 5},  // a device, not opened
  };
  test::FileSizeLimit full(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ProgramExit exit = ExitOf([&] { SaveConfiguration(fs, c.path, Defaults()); });
    EXPECT_EQ(exit.output, c.output);
    EXPECT_EQ(exit.status, c.status);
  }
  // A failed save leaves no part of the file, nor anything beside it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ConfigFile, LoadOrCreateWritesTheDefaultsWhenTheFileIsMissing) {
  Settings s = Unusual();
  LoadOrCreateConfiguration(fs, "A:TALMO.CFG", s);
  EXPECT_EQ(s, Defaults());
  EXPECT_BYTES_EQ(DefaultFile(), ReadFile(dir / "TALMO.CFG"));
}

TEST_F(ConfigFile, LoadOrCreateLoadsAnExistingFileWithoutWritingIt) {
  Settings stored = Unusual();
  SaveConfiguration(fs, "A:my.cfg", stored);
  const std::string bytes = ReadFile(dir / "my.cfg");
  chmod((dir / "my.cfg").c_str(), 0444);  // a write would fail for anyone but root; the bytes tell for root
  Settings s = Defaults();
  LoadOrCreateConfiguration(fs, "A:MY.CFG", s);  // found whatever the case
  EXPECT_EQ(s, stored);
  EXPECT_EQ(ReadFile(dir / "my.cfg"), bytes);
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"my.cfg"});
}

TEST_F(ConfigFile, LoadOrCreateLeavesSettingsAloneForAForeignFile) {
  WriteFile(dir / "TALMO.CFG", "TALMO10 an older kind of file");
  Settings s = Unusual();
  LoadOrCreateConfiguration(fs, "A:TALMO.CFG", s);
  EXPECT_EQ(s, Unusual());
  EXPECT_EQ(ReadFile(dir / "TALMO.CFG"), "TALMO10 an older kind of file");
}

TEST_F(ConfigFile, ADirectoryOfThatNameDoesNotCountAsAFile) {
  mkdir((dir / "TALMO.CFG").c_str(), 0755);
  Settings s = Unusual();
  ProgramExit exit = ExitOf([&] { LoadOrCreateConfiguration(fs, "A:TALMO.CFG", s); });
  // The defaults are set, and writing them where the directory is fails.
  EXPECT_EQ(s, Defaults());
  EXPECT_EQ(exit.output, "File access denied\n\n");
  EXPECT_EQ(exit.status, 5);
}

// The program itself: a first batch run creates the file under the name as
// given (upper-cased with the parameter), a later one finds it in any case.
TEST(ConfigFileRun, FirstStartCreatesTheFileAndTheNextFindsIt) {
  TempDir dir;
  test::RunOptions options;
  options.directory = dir.Path();
  // Nothing to convert: the status of a mask that matches no file.
  test::RunResult first = test::RunTalmo({"/GO", "C=" + (dir / "t.cfg")}, options);
  EXPECT_EQ(first.status, kExitNoInputFile) << first.out << first.err;
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"T.CFG"});
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(1), ReadFile(dir / "T.CFG"));

  std::filesystem::remove(dir / "T.CFG");
  WriteFile(dir / "t.cfg", test::DefaultConfigBytes(4));
  test::RunResult second = test::RunTalmo({"/GO", "c=t.cfg"}, options);
  EXPECT_EQ(second.status, kExitNoInputFile) << second.out << second.err;
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"t.cfg"});
  EXPECT_BYTES_EQ(test::DefaultConfigBytes(4), ReadFile(dir / "t.cfg"));
}

}  // namespace
}  // namespace talmo

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/command_line.h"

namespace talmo {
namespace {

constexpr const char* kDefault = "/opt/talmo/TALMO.CFG";

TEST(CommandLine, ParametersAreComparedUpperCasedAndTheLastOfAKindWins) {
  using S = ScreenChoice;
  struct Case {
    std::vector<std::string> parameters;
    ScreenChoice screen;
    bool batch;
    std::string config;
  };
  const Case cases[] = {
      {{}, S::kByDisplay, false, kDefault},
      {{"/mono"}, S::kMonochrome, false, kDefault},
      {{"/Mono"}, S::kMonochrome, false, kDefault},
      {{"/MONO"}, S::kMonochrome, false, kDefault},
      {{"/MONO2"}, S::kByDisplay, false, kDefault},
      {{"-MONO"}, S::kByDisplay, false, kDefault},
      {{"MONO"}, S::kByDisplay, false, kDefault},
      {{" /MONO"}, S::kByDisplay, false, kDefault},
      {{"/color"}, S::kColour, false, kDefault},
      {{"/COLOUR"}, S::kByDisplay, false, kDefault},
      {{"/MONO", "/COLOR"}, S::kColour, false, kDefault},
      {{"/COLOR", "/mono"}, S::kMonochrome, false, kDefault},
      {{"/go"}, S::kByDisplay, true, kDefault},
      {{"/GO", "/MONO"}, S::kMonochrome, true, kDefault},
      {{"/GOO", "GO"}, S::kByDisplay, false, kDefault},
      {{"c=d:\\cfg\\my.cfg"}, S::kByDisplay, false, "D:\\CFG\\MY.CFG"},
      {{"C=MY.CFG"}, S::kByDisplay, false, "MY.CFG"},
      {{"C="}, S::kByDisplay, false, ""},
      {{"C=FIRST.CFG", "c=second.cfg"}, S::kByDisplay, false, "SECOND.CFG"},
      {{"C=FIRST.CFG", "C="}, S::kByDisplay, false, ""},
      {{"C=/home/me/t.cfg", "/GO"}, S::kByDisplay, true, "/HOME/ME/T.CFG"},
      {{"C=A=B"}, S::kByDisplay, false, "A=B"},
      {{"XC=X.CFG", "C", "=X"}, S::kByDisplay, false, kDefault},
      {{"C=/MONO"}, S::kByDisplay, false, "/MONO"},  // a path, not a switch
      // Only a to z change: the bytes of other characters pass as they are.
      {{"c=\xC3\xA9t\xC3\xA9.cfg"}, S::kByDisplay, false, "\xC3\xA9T\xC3\xA9.CFG"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& p : c.parameters) shown += "'" + p + "' ";
    SCOPED_TRACE(shown);
    CommandLine line = ParseCommandLine(c.parameters, kDefault);
    EXPECT_EQ(line.screen_choice, c.screen);
    EXPECT_EQ(line.batch_mode, c.batch);
    EXPECT_EQ(line.config_path, c.config);
  }
}

TEST(CommandLine, HelpAndVersionWords) {
  struct Case {
    std::vector<std::string> parameters;
    bool usage;
    bool version;
  };
  const Case cases[] = {
      {{"/?"}, true, false},
      {{"-h"}, true, false},
      {{"-H"}, true, false},
      {{"--help"}, true, false},
      {{"/help"}, true, false},
      {{"--version"}, false, true},
      {{"/GO", "--Version"}, false, true},
      {{"-help"}, false, false},
      {{"--h"}, false, false},
      {{"/V"}, false, false},
      {{"?"}, false, false},
      {{"C=--HELP"}, false, false},  // a path, not a word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.back());
    CommandLine line = ParseCommandLine(c.parameters, kDefault);
    EXPECT_EQ(line.show_usage, c.usage);
    EXPECT_EQ(line.show_version, c.version);
  }
}

TEST(CommandLine, OutputTypeByNumberOrByTheExtensionOfOneFormat) {
  struct Case {
    std::vector<std::string> parameters;
    std::optional<std::uint16_t> type;
    std::optional<std::string> unknown;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"T=1"}, 1, std::nullopt},
      {{"t=8"}, 8, std::nullopt},
      {{"T=dbf"}, kOutputDbase, std::nullopt},
      {{"T=DAT"}, kOutputQuillmere, std::nullopt},
      {{"T=WKS"}, kOutputWorksheet, std::nullopt},
      {{"T=csv"}, kOutputCsv, std::nullopt},
      {{"T=Xlsx"}, kOutputXlsx, std::nullopt},
      {{"T=DB"}, kOutputSqlite, std::nullopt},
      {{"T=TXT"}, std::nullopt, "TXT"},  // formatted or delimited
      {{"T=0"}, std::nullopt, "0"},
      {{"T=9"}, std::nullopt, "9"},
      {{"T=06"}, std::nullopt, "06"},
      {{"T=.CSV"}, std::nullopt, ".CSV"},
      {{"T="}, std::nullopt, ""},
      {{"T=XLS"}, std::nullopt, "XLS"},
      {{"T=2", "T=bad"}, std::nullopt, "BAD"},
      {{"T=bad", "T=2"}, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.empty() ? "" : c.parameters.back());
    CommandLine line = ParseCommandLine(c.parameters, kDefault);
    EXPECT_EQ(line.output_type, c.type);
    EXPECT_EQ(line.unknown_output_type, c.unknown);
  }
}

// Whatever is no parameter of the program is kept as given, in order, to
// be named; every known one, in any case, is not.
TEST(CommandLine, UnknownParametersAreKeptAsGiven) {
  const std::vector<std::string> parameters = {"/go",   "-T=6",    "/Mono",   "c=x.cfg", "MONO", "/?",     "--version",
                                               "t=csv", "i=*.ged", "o=out\\", "/GOO",    "",     "/color", "X=1"};
  const CommandLine line = ParseCommandLine(parameters, kDefault);
  EXPECT_EQ(line.ignored, (std::vector<std::string>{"-T=6", "MONO", "/GOO", "", "X=1"}));
  EXPECT_TRUE(ParseCommandLine(std::vector<std::string>{"T=bad"}, kDefault).ignored.empty());
}

TEST(CommandLine, UnknownOutputTypeLineNamesTheValueAndTheChoices) {
  EXPECT_EQ(UnknownOutputTypeLine("TXT"),
            "talmo: T=TXT names no output type; the choices are 1 or DBF (dBase), 2 or DAT (Quillmere), "
            "3 (Formatted Text), 4 (Delimited Text), 5 or WKS (Lotus 1-2-3), 6 or CSV (CSV (UTF-8)), "
            "7 or XLSX (Excel workbook), 8 or DB (SQLite database)\n");
}

TEST(CommandLine, CharacterSetOfTheRunByAnyNameKnown) {
  struct Case {
    std::vector<std::string> parameters;
    std::optional<CharacterSet> set;
    std::optional<std::string> unknown;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"E=ANSEL"}, CharacterSet::kAnsel, std::nullopt},
      {{"e=windows-1252"}, CharacterSet::kWindows1252, std::nullopt},
      {{"E=ISO 8859-1"}, CharacterSet::kWindows1252, std::nullopt},
      {{"E=latin-9"}, CharacterSet::kLatin9, std::nullopt},
      {{"E=MacRoman"}, CharacterSet::kMacRoman, std::nullopt},
      {{"E=utf16"}, CharacterSet::kUtf8, std::nullopt},
      {{"E=ascii"}, CharacterSet::kUndeclared, std::nullopt},
      {{"E=koi8"}, std::nullopt, "KOI8"},
      {{"E="}, std::nullopt, ""},
      {{"E=ANSEL", "E=bad"}, std::nullopt, "BAD"},
      {{"E=bad", "E=UTF-8"}, CharacterSet::kUtf8, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.empty() ? "" : c.parameters.back());
    const CommandLine line = ParseCommandLine(c.parameters, kDefault);
    EXPECT_EQ(line.characters, c.set);
    EXPECT_EQ(line.unknown_characters, c.unknown);
  }
  // Nothing of it goes into the settings, so nothing into the file.
  Settings settings;
  SetDefaults(settings);
  const Settings loaded = settings;
  ApplyOverrides(ParseCommandLine(std::vector<std::string>{"E=ANSEL"}, kDefault), settings);
  EXPECT_EQ(settings, loaded);
}

TEST(CommandLine, UnknownCharacterSetLineNamesTheValueAndTheChoices) {
  const std::string line = UnknownCharacterSetLine("KOI8");
  EXPECT_TRUE(line.starts_with("talmo: E=KOI8 names no character set; the choices are ANSEL, UTF-8, ")) << line;
  EXPECT_TRUE(line.ends_with(", ASCII, ANSI X3.4\n")) << line;
  for (const char* name : {"WINDOWS-1252", "ISO-8859-1", "ISO-8859-15", "MAC ROMAN", "UTF-16", "IBM PC"})
    EXPECT_NE(line.find(name), std::string::npos) << name;
}

TEST(CommandLine, InputMaskAndOutputPathOverrideTheLoadedSettingsOnly) {
  Settings settings;
  SetDefaults(settings);
  const Settings loaded = settings;
  ApplyOverrides(ParseCommandLine(std::vector<std::string>{"/GO"}, kDefault), settings);
  EXPECT_EQ(settings, loaded);

  const std::vector<std::string> parameters = {"i=c:\\ged\\*.ged", "O=D:\\OUT\\", "T=csv",
                                               "I=" + std::string(100, 'm')};
  const CommandLine line = ParseCommandLine(parameters, kDefault);
  ApplyOverrides(line, settings);
  EXPECT_EQ(settings.InputMask, std::string(kMaskCapacity, 'M'));  // the last wins, cut as the file cuts it
  EXPECT_EQ(settings.OutputPath, "D:\\OUT\\");
  EXPECT_EQ(settings.OutputType, kOutputCsv);
  Settings expected = loaded;
  expected.InputMask = settings.InputMask;
  expected.OutputPath = settings.OutputPath;
  expected.OutputType = kOutputCsv;
  EXPECT_EQ(settings, expected);
}

TEST(CommandLine, ConfigPathIsCutTo255Characters) {
  std::vector<std::string> parameters = {"C=" + std::string(300, 'x')};
  EXPECT_EQ(ParseCommandLine(parameters, kDefault).config_path, std::string(255, 'X'));
}

}  // namespace
}  // namespace talmo

#include <gtest/gtest.h>

#include <string>

#include "platform/path_rules.h"

namespace talmo {
namespace {

TEST(PathRules, DirectoryPart) {
  struct Case {
    const char* path;
    const char* directory;
  };
  const Case cases[] = {
      {"A:*.GED", "A:"},
      {"A:\\*.GED", "A:\\"},
      {"C:\\GEN\\*.GED", "C:\\GEN"},
      {"C:\\GEN\\SUB\\*.GED", "C:\\GEN\\SUB"},
      {"C:\\OUT\\", "C:\\OUT"},
      {"C:\\OUT", "C:\\"},
      {"*.GED", ""},
      {"", ""},
      {"\\*.GED", "\\"},
      {"\\", "\\"},
      {":X", ":"},
      {"A:", "A:"},
      {"GEN\\*.GED", "GEN"},
      // "/" separates as "\" does.
      {"/home/me/*.GED", "/home/me"},
      {"/*.GED", "/"},
      {"C:/OUT/", "C:/OUT"},
      {"C:/OUT", "C:/"},
      {"C:/*.GED", "C:/"},
      {"C:\\GEN/SUB\\*.GED", "C:\\GEN/SUB"},
      {"GEN/SUB/", "GEN/SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
  }
}

TEST(PathRules, WithSeparator) {
  struct Case {
    const char* directory;
    const char* result;
  };
  const Case cases[] = {
      {"", ""},
      {"A:", "A:"},
      {"C:\\GEN", "C:\\GEN\\"},
      {"C:\\", "C:\\"},
      {"\\", "\\"},
      {"GEN", "GEN\\"},
      {"/home/me", "/home/me/"},
      {"/", "/"},
      {"C:/OUT", "C:/OUT/"},
      {"GEN/", "GEN/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(WithSeparator(c.directory), c.result);
  }
}

TEST(PathRules, FileNamePartIsAfterTheLastDelimiterAndAtMost64Characters) {
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"A:SMITH.GED", "SMITH.GED"},
      {"C:\\GEN\\SMITH.GED", "SMITH.GED"},
      {"/home/me/smith.ged", "smith.ged"},
      {"SMITH.GED", "SMITH.GED"},
      {"C:\\GEN\\", ""},
      {"A:", ""},
      {"", ""},
      {"C:\\GEN/SUB\\X.Y.GED", "X.Y.GED"},
      {"A:" + std::string(70, 'N'), std::string(64, 'N')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.name);
  }
}

TEST(PathRules, ReplaceExtension) {
  struct Case {
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {"SMITH.GED", "SMITH.DBF"}, {"SMITH", "SMITH.DBF"},
      {"A.B.GED", "A.B.DBF"},     {"SMITH.", "SMITH.DBF"},
      {".GED", ".DBF"},           {"", ""},
      {"smith.ged", "smith.DBF"}, {"a.long.file.name.Ged", "a.long.file.name.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceExtension(c.name, "DBF"), c.result);
  }
  EXPECT_EQ(ReplaceExtension("SMITH.GED", ""), "SMITH.");
}

// The names the conversion pass builds from the mask, an entry and the
// output path.
TEST(PathRules, InputAndOutputNames) {
  struct Case {
    const char* mask;
    const char* entry;
    const char* output_path;
    const char* input_name;
    const char* output_name;
  };
  const Case cases[] = {
      {"A:*.GED", "SMITH.GED", "A:", "A:SMITH.GED", "A:SMITH.DBF"},
      {"C:\\GEN\\*.GED", "SMITH.GED", "C:\\OUT\\", "C:\\GEN\\SMITH.GED", "C:\\OUT\\SMITH.DBF"},
      {"*.GED", "SMITH.GED", "C:\\OUT", "SMITH.GED", "C:\\SMITH.DBF"},
      {"B:\\X\\*.GED", "SMITH.GED", "A:", "B:\\X\\SMITH.GED", "A:SMITH.DBF"},
      {"\\*.GED", "SMITH.GED", "", "\\SMITH.GED", "SMITH.DBF"},
      {"A:\\*.GED", "SMITH.GED", "A:\\", "A:\\SMITH.GED", "A:\\SMITH.DBF"},
      {"/home/me/gen/*.ged", "smith.ged", "/home/me/out/", "/home/me/gen/smith.ged", "/home/me/out/smith.DBF"},
      {"C:/GEN/*.GED", "SMITH", "C:/OUT/", "C:/GEN/SMITH", "C:/OUT/SMITH.DBF"},
      {"/*.GED", "SMITH.GED", "/", "/SMITH.GED", "/SMITH.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " + " << c.entry << " -> " << c.output_path);
    std::string input_name = WithSeparator(DirectoryPart(c.mask)) + c.entry;
    std::string output_name =
        WithSeparator(DirectoryPart(c.output_path)) + ReplaceExtension(FileNamePart(input_name), "DBF");
    EXPECT_EQ(input_name, c.input_name);
    EXPECT_EQ(output_name, c.output_name);
  }
}

}  // namespace
}  // namespace talmo

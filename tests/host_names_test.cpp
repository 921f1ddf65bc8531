#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/host_file_system.h"
#include "platform/host_names.h"
#include "platform/io_result.h"
#include "test_support.h"

namespace talmo {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(HostNames, Utf8NamesAsCodePage437AndBack) {
  struct Case {
    const char* host;
    const char* program;
  };
  const Case cases[] = {
      {"SMITH.GED", "SMITH.GED"},
      {"café.GED", "caf\x82.GED"},
      {"Ñandú ß.txt",
       "\xA5"
       "and\xA3 \xE1.txt"},
      {"日本.GED", "??.GED"},  // no code page 437 form: stand-ins
      {"€5", "?5"},
      {"caf\xE9.GED", "caf?.GED"},       // Latin-1, no UTF-8
      {"\xC0\xAF.x", "??.x"},            // an overlong "/" is no character
      {"\xE0\x80\xAF.x", "???.x"},       // nor a longer overlong form: each byte a stand-in
      {"\xED\xA0\x80.x", "???.x"},       // nor a surrogate
      {"\xF4\x90\x80\x80.x", "????.x"},  // nor a value past U+10FFFF
      {"caf\xC3", "caf?"},               // a sequence cut short by the end
      {"☺.GED", "?.GED"},                // shown as code 1 on a PC, but no control character here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(NameFromHost(c.host), c.program);
  }
  // Every code page 437 name has its host spelling, and comes back from it.
  for (const char* name : {"caf\x82.GED", "\x90TUDE", "\xE1\xB1\xFF", "PLAIN.TXT"})
    EXPECT_EQ(NameFromHost(HostFormOf(name)), name);
  EXPECT_EQ(HostFormOf("CAF\x90.GED"), "CAFÉ.GED");
}

TEST(HostNames, KeysMatchAcrossCaseAndStandIns) {
  EXPECT_EQ(NameKey("café.ged"), NameKey("CAFÉ.GED"));
  EXPECT_EQ(NameKey("日本.GED"), NameKey("??.ged"));
  EXPECT_NE(NameKey("café.GED"), NameKey("cafe.GED"));
  EXPECT_TRUE(WildcardMatch("CAF?.GED", NameFromHost("café.ged")));  // one character, not two bytes
  EXPECT_TRUE(WildcardMatch("CAF\x90*", NameFromHost("café.ged")));
}

class HostNamesOnDisk : public testing::Test {
 protected:
  HostNamesOnDisk() : fs_([this](char) { return dir_.Path(); }) {
    WriteFile(dir_ / "café.GED", "0 HEAD\n");
    WriteFile(dir_ / "日本.GED", "0 HEAD\n1 SOUR x\n");
  }
  std::vector<std::string> Listed(const std::string& mask) {
    std::vector<std::string> names;
    for (const DirEntry& entry : fs_.Search(mask))
      if (entry.plain_file) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::int64_t SizeOf(const std::string& name) {
    FileHandle handle = -1;
    if (fs_.OpenRead(name, handle) != kIoOk) return -1;
    std::int64_t size = -1;
    fs_.Size(handle, size);
    fs_.Close(handle);
    return size;
  }

  TempDir dir_;
  HostFileSystem fs_;
};

TEST_F(HostNamesOnDisk, ListedAsTheProgramSpellsThemAndOpenedUnderTheirRealNames) {
  EXPECT_EQ(Listed("A:*.GED"), (std::vector<std::string>{"??.GED", "caf\x82.GED"}));
  EXPECT_EQ(Listed("A:CAF\x90.GED"), (std::vector<std::string>{"caf\x82.GED"}));  // typed with É
  EXPECT_EQ(SizeOf("A:caf\x82.GED"), 7);
  EXPECT_EQ(SizeOf("A:CAF\x90.GED"), 7);
  EXPECT_EQ(SizeOf("A:??.GED"), 16);  // the stand-ins find the name they stand for
  EXPECT_EQ(SizeOf("A:CAFE.GED"), -1);
}

TEST_F(HostNamesOnDisk, NewFilesGetTheHostSpelling) {
  FileHandle handle = -1;
  ASSERT_EQ(fs_.Create("A:caf\x82.DBF", handle), kIoOk);
  fs_.Close(handle);
  EXPECT_TRUE(test::FileExists(dir_ / "café.DBF"));
  // The message names the host's file in UTF-8.
  EXPECT_EQ(fs_.HostName("A:CAF\x90.GED"), dir_ / "café.GED");
}

}  // namespace
}  // namespace talmo

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "control/driver.h"
#include "conversion/file_conversion.h"
#include "conversion/files_ahead.h"
#include "conversion_fixture.h"
#include "output/output_channel.h"
#include "platform/host_file_system.h"
#include "test_support.h"

// The SQLite databases, opened with libsqlite3 as any reader would.
namespace talmo {
namespace {

using test::ConversionRig;
using test::Crlf;
using test::Grown;
using test::Sample;
using test::StopAtLine;
using test::TempDir;
using test::WindowedConversion;

using Value = std::optional<std::string>;  // NULL is nullopt
using Rows = std::vector<std::vector<Value>>;

// A database opened read-only, from its bytes or from its file.
class Database {
 public:
  explicit Database(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
  }
  static Database FromBytes(const std::string& bytes) {
    Database d;
    EXPECT_EQ(sqlite3_open(":memory:", &d.db_), SQLITE_OK);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() + 1));
    bytes.copy(reinterpret_cast<char*>(copy), bytes.size());
    EXPECT_EQ(sqlite3_deserialize(d.db_, "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                                  static_cast<sqlite3_int64>(bytes.size() + 1),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
              SQLITE_OK);
    return d;
  }
  Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  ~Database() { sqlite3_close(db_); }

  Rows Query(const std::string& sql) {
    Rows rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
          row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
  }
  // The first column of every row.
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    for (auto& row : Query(sql)) out.push_back(row.at(0).value_or("NULL"));
    return out;
  }

 private:
  Database() = default;
  sqlite3* db_ = nullptr;
};

Settings SqliteSettings() {
  Settings s;
  SetDefaults(s);
  s.OutputType = kOutputSqlite;
  return s;
}

struct Converted {
  std::string bytes;
  ConversionResult result;
  std::string notes;
};

Converted Convert(IndexKind kind, const std::string& extract, const Settings& settings, StopSignal* stop = nullptr,
                  CharacterSet characters = CharacterSet::kUndeclared) {
  ConversionRig rig(extract, settings, stop, {2026, 12, 22});
  Converted c;
  FileToConvert file = rig.File(kind);
  file.characters = characters;
  c.result = ConvertFile(file);
  c.bytes = rig.sink.Bytes();
  c.notes = rig.notes.str();
  return c;
}

TEST(SqliteDatabase, OneTableOfTheWantedFieldsInFieldOrderWithARowPerRecord) {
  struct Case {
    IndexKind kind;
    const char* sample;
    const char* table;
    std::vector<std::string> columns;
    std::int64_t records;
    Rows some;  // the first columns of some rows, in row order
    const char* some_query;
  };
  const Case cases[] = {
      {IndexKind::IGI,
       "SMITH.GED",
       "igi",
       {"SURNAME",   "GIVEN_NAME", "SEX",       "EVENT_TYPE", "DAY_MONTH", "YEAR",      "EVENT_ISO",
        "PLACE",     "F_GIVEN",    "F_SURNAME", "M_GIVEN",    "M_SURNAME", "S_GIVEN",   "S_SURNAME",
        "BAPT_DATE", "BAPT_TEMP",  "ENDW_DATE", "ENDW_TEMP",  "SEAL_DATE", "SEAL_TEMP", "NOTES"},
       5,
       // Values are never cut to a width (BAPT_TEMP is 2 in a dBase table);
       // both sides of the marriage are rows; an empty value is NULL.
       {{"Smith", "John", "C", "SLAKE", "Batch C012345 Sheet 12 Source Call No. 0990123"},
        {"Smith", "Sarah", "B", std::nullopt, std::nullopt},
        {"Brown", "Thomas", "M", std::nullopt, "Batch M045678 Sheet 03"},
        {"Green", "Elizabeth", "M", std::nullopt, "Batch M045678 Sheet 03"},
        {"Whitfield", "Hannah", "C", "LANDO", std::nullopt}},
       "SELECT SURNAME, GIVEN_NAME, EVENT_TYPE, BAPT_TEMP, NOTES FROM igi ORDER BY rowid"},
      {IndexKind::SSDI,
       "KOWALSKI.GED",
       "ssdi",
       {"SURNAME", "GIVEN_NAME", "BIRTH_DM", "BIRTHYEAR", "BIRTH_ISO", "BIRTHPLACE", "DEATH_DM", "DEATHYEAR",
        "DEATH_ISO", "DEATHPLACE", "SS_NUMBER", "RES_ZIP", "RES_PLACE", "BEN_ZIP", "BEN_PLACE"},
       4,
       // A day/month of a month alone is trimmed.
       {{"Kowalski", "Walter", "NOV", "186-01-2345", "15212"},
        {"Kowalski", "Helen M", "22 JAN", "198-14-7730", std::nullopt},
        {"Novak", "Frank", "DEC", "275-22-0914", "44109"},
        {"Delgado Ruiz", "Rosa", "30 APR", "453-30-6187", "78201"}},
       "SELECT SURNAME, GIVEN_NAME, DEATH_DM, SS_NUMBER, BEN_ZIP FROM ssdi ORDER BY rowid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const Converted converted = Convert(c.kind, Sample(c.sample), SqliteSettings());
    EXPECT_FALSE(converted.result.stopped);
    EXPECT_EQ(converted.result.counts.records, c.records);
    Database db = Database::FromBytes(converted.bytes);
    EXPECT_EQ(db.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(db.Column("SELECT type || ' ' || name FROM sqlite_schema"),
              (std::vector<std::string>{std::string("table ") + c.table, std::string("view ") + c.table + "_titled"}));
    std::vector<std::string> types;
    for (auto& row : db.Query(std::string("PRAGMA table_info(") + c.table + ")")) types.push_back(*row.at(2));
    EXPECT_EQ(db.Column(std::string("SELECT name FROM pragma_table_info('") + c.table + "')"), c.columns);
    EXPECT_EQ(types, std::vector<std::string>(c.columns.size(), "TEXT"));
    EXPECT_EQ(db.Query(c.some_query), c.some);
    // NULL stands for every empty value: no text is empty or has blanks at
    // its ends.
    for (const std::string& column : c.columns) {
      EXPECT_EQ(db.Column("SELECT count(*) FROM " + std::string(c.table) + " WHERE \"" + column + "\" = '' OR \"" +
                          column + "\" <> trim(\"" + column + "\")"),
                std::vector<std::string>{"0"})
          << column;
    }
  }
}

// The view beside the table shows its columns under the titles the CSV and
// the workbook give them, quoted as SQL wants ("Father's given name").
TEST(SqliteDatabase, ATitledViewShowsTheColumnsUnderTheirTitles) {
  Settings settings = SqliteSettings();
  test::WantOnly(settings.IgiWanted, {IgiField::SURNAME, IgiField::YEAR, IgiField::DATE, IgiField::F_GIVEN});
  test::WantOnly(settings.SsdiWanted, {SsdiField::SURNAME, SsdiField::DEATHDATE, SsdiField::SS_NUMBER});
  Database igi = Database::FromBytes(Convert(IndexKind::IGI, Sample("SMITH.GED"), settings).bytes);
  EXPECT_EQ(igi.Column("SELECT name FROM pragma_table_info('igi_titled')"),
            (std::vector<std::string>{"Surname", "Event year", "Event ISO date", "Event date", "Father's given name"}));
  EXPECT_EQ(igi.Query("SELECT \"Surname\", \"Event ISO date\", \"Event date\" FROM igi_titled LIMIT 1"),
            igi.Query("SELECT SURNAME, EVENT_ISO, DATE FROM igi LIMIT 1"));
  EXPECT_EQ(igi.Column("SELECT count(*) FROM igi_titled"), std::vector<std::string>{"5"});
  Database ssdi = Database::FromBytes(Convert(IndexKind::SSDI, Sample("KOWALSKI.GED"), settings).bytes);
  EXPECT_EQ(ssdi.Column("SELECT name FROM pragma_table_info('ssdi_titled')"),
            (std::vector<std::string>{"Surname", "Death date", "Death ISO date", "Social Security number"}));
  EXPECT_EQ(ssdi.Query("SELECT \"Death date\", \"Death ISO date\" FROM ssdi_titled LIMIT 1"),
            (Rows{{Value("NOV 1978"), Value("1978-11")}}));
}

TEST(SqliteDatabase, DuplicateSpouseRecordsFollowTheSetting) {
  Settings settings = SqliteSettings();
  settings.DuplicateSpouses = false;
  Database db = Database::FromBytes(Convert(IndexKind::IGI, Sample("SMITH.GED"), settings).bytes);
  EXPECT_EQ(db.Column("SELECT GIVEN_NAME FROM igi ORDER BY rowid"),
            (std::vector<std::string>{"John", "Sarah", "Thomas", "Hannah"}));
}

TEST(SqliteDatabase, ValuesAreUtf8FromTheDeclaredSetAndTrimmed) {
  struct Case {
    const char* set;
    const char* name;
    const char* place;
  };
  // ANSEL puts a combining mark before its letter (E1 grave, E2 acute).
  const Case cases[] = {
      {"UTF-8", "Dolorès Ñúñez /Müller-Åström/", "  Łódź, Polska  "},
      {"ANSEL",
       "Dolor\xE1"
       "es N\xE2"
       "u\xE4"
       "nez /M\xE8"
       "uller/",
       "  \xA1\xE2od\xE2z, Polska  "},
  };
  const Rows want[] = {{{"Müller-Åström", "Dolorès Ñúñez", "Łódź, Polska", "12"}},
                       {{"Müller", "Dolorès Núñez", "Łódź, Polska", "12"}}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].set);
    std::string extract = Sample("SMITH.GED");
    auto replace = [&extract](std::string_view from, std::string_view to) {
      extract.replace(extract.find(from), from.size(), to);
    };
    replace("1 CHAR ANSEL", std::string("1 CHAR ") + cases[i].set);
    replace("John /Smith/", cases[i].name);
    replace("Saint Mary Redcliffe, Bristol, Gloucester, England", cases[i].place);
    const Converted converted =
        Convert(IndexKind::IGI, extract, SqliteSettings(), nullptr, *CharacterSetNamed(cases[i].set));
    Database db = Database::FromBytes(converted.bytes);
    EXPECT_EQ(db.Query("SELECT SURNAME, GIVEN_NAME, PLACE, length(PLACE) FROM igi WHERE rowid = 1"), want[i]);
  }
}

TEST(SqliteDatabase, AStoppedFileKeepsTheRowsConvertedBeforeTheStop) {
  const std::string extract = Grown(Sample("SMITH.GED"), 60000);
  StopAtLine stop(2000);
  const Converted converted = Convert(IndexKind::IGI, extract, SqliteSettings(), &stop);
  ASSERT_TRUE(converted.result.stopped);
  ASSERT_GT(converted.result.counts.records, 10);
  Database db = Database::FromBytes(converted.bytes);
  EXPECT_EQ(db.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(db.Column("SELECT count(*) FROM igi"),
            std::vector<std::string>{std::to_string(converted.result.counts.records)});
  // The same rows as the first ones of the whole file.
  Database whole = Database::FromBytes(Convert(IndexKind::IGI, extract, SqliteSettings()).bytes);
  const std::string first = "SELECT * FROM igi ORDER BY rowid LIMIT " + std::to_string(converted.result.counts.records);
  EXPECT_EQ(db.Query("SELECT * FROM igi ORDER BY rowid"), whole.Query(first));
}

TEST(SqliteDatabase, IsMadeLineByLineWhateverThePlan) {
  // Threads would each make a database of their own; the plan is set aside.
  const std::string extract = Grown(Sample("KOWALSKI.GED"), 1200000);
  const Settings settings = SqliteSettings();
  std::string bytes[2];
  for (int threads : {0, 3}) {
    MemoryFileSystem fs;
    fs.SetFile("A:IN.GED", extract);
    InputChannel channel(fs);
    ASSERT_EQ(channel.Open("A:IN.GED"), 0);
    WindowedConversion run;
    ThreadPlan plan;
    plan.threads = threads;
    const ConversionResult result = run.Run(IndexKind::SSDI, settings, channel, &plan);
    EXPECT_GT(result.counts.records, 1000);
    bytes[threads == 0 ? 0 : 1] = run.sink.Bytes();
  }
  Database line_by_line = Database::FromBytes(bytes[0]);
  Database planned = Database::FromBytes(bytes[1]);
  EXPECT_EQ(planned.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(planned.Query("SELECT * FROM ssdi ORDER BY rowid"),
            line_by_line.Query("SELECT * FROM ssdi ORDER BY rowid"));
}

TEST(SqliteDatabase, WithNoFieldWantedIsAnEmptyDatabaseAndSaysSo) {
  Settings settings = SqliteSettings();
  settings.SsdiWanted.fill(false);
  const Converted converted = Convert(IndexKind::SSDI, Sample("KOWALSKI.GED"), settings);
  Database db = Database::FromBytes(converted.bytes);
  EXPECT_EQ(db.Column("SELECT count(*) FROM sqlite_schema"), std::vector<std::string>{"0"});
  EXPECT_EQ(converted.notes, "A:IN.TXT: no field is wanted, so the database holds no table\n");
}

// A host output: the database is built beside it and renamed over it.
TEST(SqliteDatabase, ReplacesAHostFileWholeKeepingItsModeAndLeavesNothingBeside) {
  TempDir dir;
  HostFileSystem fs{[&dir](char) { return dir.Path(); }};
  const std::string old_database = dir / "OTHER.DB";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old_database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('x');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  test::WriteFile(dir / "TEXT.DB", std::string(10000, 'x'));
  chmod((dir / "TEXT.DB").c_str(), 0640);
  // A link is followed: the file it leads to is replaced, the link stays.
  test::WriteFile(dir / "TARGET.DB", "");
  ASSERT_EQ(symlink("TARGET.DB", (dir / "LINK.DB").c_str()), 0);
  for (const char* name : {"OTHER.DB", "TEXT.DB", "NEW.DB", "LINK.DB"}) {
    SCOPED_TRACE(name);
    const std::string output_name = std::string("A:") + name;
    MemoryFileSystem memory;
    memory.SetFile("A:IN.GED", Sample("SMITH.GED"));
    InputChannel input(memory);
    ASSERT_EQ(input.Open("A:IN.GED"), 0);
    OutputChannel output(fs);
    ASSERT_EQ(output.Create(output_name), 0);
    test::ProgressLog progress;
    NeverStop never;
    FixedClock clock({2026, 12, 22});
    const Settings settings = SqliteSettings();
    ConvertFile({.kind = IndexKind::IGI,
                 .settings = settings,
                 .input = input,
                 .output = output,
                 .progress = progress,
                 .stop = never,
                 .clock = clock,
                 .input_file_name = "IN.GED",
                 .output_name = output_name,
                 .plan = &kLineByLine,
                 .fs = &fs});
    ASSERT_EQ(output.Close(), 0);
    Database db(dir / name);
    EXPECT_EQ(db.Column("SELECT name FROM sqlite_schema"), (std::vector<std::string>{"igi", "igi_titled"}));
    EXPECT_EQ(db.Column("SELECT count(*) FROM igi"), std::vector<std::string>{"5"});
  }
  struct stat st {};
  ASSERT_EQ(stat((dir / "TEXT.DB").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  struct stat link {};
  ASSERT_EQ(lstat((dir / "LINK.DB").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(Database(dir / "TARGET.DB").Column("SELECT count(*) FROM igi"), std::vector<std::string>{"5"});
  EXPECT_EQ(test::NamesIn(dir.Path()),
            (std::vector<std::string>{"LINK.DB", "NEW.DB", "OTHER.DB", "TARGET.DB", "TEXT.DB"}));
}

TEST(SqliteDatabase, APassMakesEveryDatabaseInItsTurnWithNoFileAhead) {
  // SQLite makes a database's file itself, on the pass's own thread.
  MemoryFileSystem disk;
  disk.SetFile("A:\\TALMO.CFG", test::DefaultConfigBytes(kOutputSqlite));
  for (int i = 0; i < 6; ++i)
    disk.SetFile("A:\\F" + std::to_string(i) + ".GED", Sample(i % 2 == 0 ? "SMITH.GED" : "KOWALSKI.GED"));
  CellScreen screen;
  NoKeys keys;
  FixedClock clock({2026, 12, 22});
  std::ostringstream notes;
  const AheadPlan plan{.workers = 2};
  Driver driver({.fs = disk, .screen = screen, .keys = keys, .clock = clock, .notes = &notes, .ahead = &plan});
  const std::vector<std::string> parameters = {"/GO"};
  EXPECT_EQ(driver.Run(parameters), 0) << notes.str();
  EXPECT_EQ(driver.FilesConvertedAhead(), 0);
  for (int i = 0; i < 6; ++i) {
    const std::string* bytes = disk.Find("A:F" + std::to_string(i) + ".DB");
    ASSERT_NE(bytes, nullptr) << i;
    Database db = Database::FromBytes(*bytes);
    EXPECT_EQ(db.Column(i % 2 == 0 ? "SELECT count(*) FROM igi" : "SELECT count(*) FROM ssdi"),
              std::vector<std::string>{i % 2 == 0 ? "5" : "4"});
  }
}

}  // namespace
}  // namespace talmo

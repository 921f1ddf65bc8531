/* What SQLite alone costs for a table of talmo's: the rows of a
 * tab-separated file (a title line of column names, then a row a line, an
 * empty value for NULL) are read into memory, then inserted with one
 * prepared statement in one transaction into a new database with the
 * settings talmo's SQLite writer uses. Prints the seconds of the insert
 * loop, from opening the database to closing it.
 *
 *   sqlite_floor TABLE ROWS.TSV OUT.DB [--sync | --load-only]
 *
 * --sync also syncs the database to the disk at the end, as talmo does
 * before it renames the database over its output; --load-only ends after
 * reading the rows (for counting the instructions of the loop alone). */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void Check(sqlite3* db, int result, int wanted, const char* what) {
  if (result == wanted) return;
  fprintf(stderr, "sqlite_floor: %s: %s\n", what, sqlite3_errmsg(db));
  exit(1);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: sqlite_floor TABLE ROWS.TSV OUT.DB [--sync | --load-only]\n");
    return 2;
  }
  const int sync = argc > 4 && strcmp(argv[4], "--sync") == 0;
  const int load_only = argc > 4 && strcmp(argv[4], "--load-only") == 0;
  FILE* in = fopen(argv[2], "rb");
  if (in == NULL) {
    perror(argv[2]);
    return 1;
  }
  /* The whole file, its tabs and line ends made NULs: every value is then
   * a C string in place. */
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  if (fread(text, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  text[size] = '\0';
  size_t columns = 1;
  for (char* p = text; *p != '\n' && *p != '\0'; ++p) columns += *p == '\t';
  size_t values_room = 1024, count = 0;
  char** values = malloc(values_room * sizeof *values);
  for (char* p = text; *p != '\0';) {
    if (count == values_room) values = realloc(values, (values_room *= 2) * sizeof *values);
    values[count++] = p;
    while (*p != '\t' && *p != '\n' && *p != '\0') ++p;
    if (*p != '\0') *p++ = '\0';
  }
  const size_t rows = count / columns - 1;
  if (load_only) return 0;

  size_t titles = 0;
  for (size_t c = 0; c < columns; ++c) titles += strlen(values[c]);
  char* create = malloc(64 + strlen(argv[1]) + titles + columns * 16);
  char* insert = malloc(64 + columns * 4 + strlen(argv[1]));
  sprintf(create, "CREATE TABLE \"%s\" (", argv[1]);
  sprintf(insert, "INSERT INTO \"%s\" VALUES (", argv[1]);
  for (size_t c = 0; c < columns; ++c) {
    sprintf(create + strlen(create), "%s\"%s\" TEXT", c ? ", " : "", values[c]);
    strcat(insert, c ? ", ?" : "?");
  }
  strcat(create, ")");
  strcat(insert, ")");

  unlink(argv[3]);
  const double start = Now();
  sqlite3* db = NULL;
  Check(db, sqlite3_open(argv[3], &db), SQLITE_OK, "open");
  Check(db,
        sqlite3_exec(db,
                     "PRAGMA page_size = 16384; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                     "PRAGMA locking_mode = EXCLUSIVE; BEGIN",
                     NULL, NULL, NULL),
        SQLITE_OK, "settings");
  Check(db, sqlite3_exec(db, create, NULL, NULL, NULL), SQLITE_OK, "create");
  sqlite3_stmt* statement = NULL;
  Check(db, sqlite3_prepare_v2(db, insert, -1, &statement, NULL), SQLITE_OK, "prepare");
  for (size_t r = 1; r <= rows; ++r) {
    char** row = values + r * columns;
    for (size_t c = 0; c < columns; ++c) {
      if (row[c][0] == '\0')
        sqlite3_bind_null(statement, (int)c + 1);
      else
        sqlite3_bind_text(statement, (int)c + 1, row[c], -1, SQLITE_STATIC);
    }
    Check(db, sqlite3_step(statement), SQLITE_DONE, "insert");
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  Check(db, sqlite3_exec(db, "COMMIT", NULL, NULL, NULL), SQLITE_OK, "commit");
  sqlite3_close(db);
  if (sync) {
    int fd = open(argv[3], O_RDONLY);
    fsync(fd);
    close(fd);
  }
  printf("%.6f\n", Now() - start);
  fprintf(stderr, "%zu rows of %zu columns\n", rows, columns);
  return 0;
}

/* The floor for the workbook output: the rows of a CSV file made by
 * `talmo T=CSV` written by libxlsxwriter alone, in its constant-memory
 * mode, as the program writes them (a text cell per non-empty value, a bold
 * title row, frozen panes, an autofilter and column widths).
 *
 *   xlsx_floor IN.CSV OUT.XLSX WIDTH...
 *
 * The CSV is read with a minimal parser (quoted fields, doubled quotes);
 * its cost is small next to the workbook's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xlsxwriter.h>

/* One field of the line at *p into out; answers 0 at the end of the line. */
static int next_field(char **p, char *out) {
  char *s = *p;
  if (*s == '\r' || *s == '\n' || *s == '\0') return 0;
  if (*s == '"') {
    ++s;
    for (;;) {
      if (*s == '"' && s[1] == '"') {
        *out++ = '"';
        s += 2;
      } else if (*s == '"') {
        ++s;
        break;
      } else if (*s == '\0')
        break;
      else
        *out++ = *s++;
    }
  } else {
    while (*s != ',' && *s != '\r' && *s != '\n' && *s != '\0') *out++ = *s++;
  }
  *out = '\0';
  if (*s == ',') ++s;
  *p = s;
  return 1;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xlsx_floor IN.CSV OUT.XLSX WIDTH...\n");
    return 2;
  }
  FILE *in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 1;
  }
  lxw_workbook_options options = {0};
  options.constant_memory = LXW_TRUE;
  lxw_workbook *book = workbook_new_opt(argv[2], &options);
  lxw_worksheet *sheet = workbook_add_worksheet(book, NULL);
  lxw_format *bold = workbook_add_format(book);
  format_set_bold(bold);
  for (int i = 3; i < argc; ++i)
    worksheet_set_column(sheet, (lxw_col_t)(i - 3), (lxw_col_t)(i - 3), atof(argv[i]), NULL);
  worksheet_freeze_panes(sheet, 1, 0);
  static char line[1 << 16], field[1 << 16];
  lxw_row_t row = 0;
  lxw_col_t columns = 0;
  while (fgets(line, sizeof line, in)) {
    char *p = line;
    if (row == 0 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    lxw_col_t col = 0;
    while (next_field(&p, field)) {
      if (field[0] != '\0') worksheet_write_string(sheet, row, col, field, row == 0 ? bold : NULL);
      ++col;
    }
    if (row == 0) columns = col;
    ++row;
  }
  fclose(in);
  if (row > 0 && columns > 0) worksheet_autofilter(sheet, 0, 0, row - 1, columns - 1);
  return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

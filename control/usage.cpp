#include "control/usage.h"

namespace talmo {

std::string UsageText(std::string_view config_path) {
  std::string text =
      "Usage: talmo [/GO] [/MONO | /COLOR] [C=path] [T=type] [E=set] [I=mask] [O=path]\n"
      "Converts IGI and SSDI extracts into dBase, Quillmere, text, Lotus, CSV, Excel\n"
      "or SQLite files.\n"
      "Without /GO it runs full-screen in the terminal (80x25 at least).\n"
      "\n"
      "  /GO       convert every file that matches the stored input mask with the\n"
      "            stored settings, then end (batch mode)\n"
      "  /MONO     monochrome screens\n"
      "  /COLOR    colour screens\n"
      "  C=path    the configuration file to use (upper-cased: C=new.cfg is NEW.CFG)\n"
      "  T=type    this run's output type: 1 dBase, 2 Quillmere, 3 formatted text,\n"
      "            4 delimited text, 5 Lotus 1-2-3, 6 CSV, 7 Excel workbook, 8 SQLite\n"
      "            database; or its extension: DBF, DAT, WKS, CSV, XLSX, DB\n"
      "  E=set     this run's character set of every input, whatever its CHAR line\n"
      "            says: ANSEL, UTF-8 (UTF-16, UNICODE), IBM PC (CP437), ANSI\n"
      "            (WINDOWS-1252, ISO-8859-1, LATIN-1), ISO-8859-15 (LATIN-9), MAC\n"
      "            ROMAN (MACINTOSH), ASCII; case, blanks, - and _ do not count\n"
      "  I=mask    this run's input file(s), e.g. I=C:\\GED\\*.GED\n"
      "  O=path    this run's output path, e.g. O=C:\\OUT\\\n"
      "            T=, E=, I= and O= leave the configuration file as it is\n"
      "  /?, -h, --help  this text;  --version  the program's version\n"
      "\n"
      "Parameters are compared after upper-casing; the last of a kind wins; any\n"
      "other is ignored and named on standard error (\"ignored: -T=6\").\n"
      "\n"
      "The configuration file is TALMO.CFG in the program's directory; when the\n"
      "program cannot write there (an installed copy), it is TALMO.CFG in\n"
      "$XDG_CONFIG_HOME/talmo/ (by default ~/.config/talmo/). It is created with\n"
      "the default settings when missing. This run's: ";
  text += config_path.empty() ? std::string_view("(none)") : config_path;
  text +=
      "\n"
      "\n"
      "Exit status: 0 after a normal end; after a file error the error's number\n"
      "(2 file not found, 3 path not found, 5 access denied, 100 read error,\n"
      "101 write error, 150 write-protected, 152 drive not ready, 1 for others),\n"
      "with the message on standard output and the file named on standard error\n"
      "(the screens show a failed conversion, load or save in a box and go on);\n"
      "99 when files were passed over so that no output replaced another file;\n"
      "64 when T= names no output type or E= no character set (nothing is\n"
      "converted);\n"
      "66 when /GO finds no file that matches the input mask (a line names it);\n"
      "128 + N after signal N; 1 without /GO and without a terminal.\n";
  return text;
}

std::string VersionText() { return "talmo " TALMO_VERSION "\n"; }

}  // namespace talmo

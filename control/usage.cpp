#include "control/usage.h"

#include <vector>

#include "config/output_formats.h"
#include "control/command_line.h"

namespace talmo {

namespace {

// The T= parameter's lines, from the table of output formats: each type's
// number and name, then the extensions that name one type, wrapped at 78
// columns under the parameter's text; a number stays with its name.
std::string OutputTypeParameter() {
  std::vector<std::string> words = {"this", "run's", "output", "type:"};
  for (int type = 1; type <= kOutputTypeCount; ++type) {
    std::string_view name = OutputTypeName(type);
    std::string word = std::to_string(type);
    word += ' ';
    for (std::size_t space; (space = name.find(' ')) != std::string_view::npos; name.remove_prefix(space + 1)) {
      word += name.substr(0, space);
      words.push_back(std::move(word));
      word.clear();
    }
    word += name;
    word += type < kOutputTypeCount ? "," : ";";
    words.push_back(std::move(word));
  }
  for (const char* word : {"or", "its", "extension:"}) words.emplace_back(word);
  std::vector<std::string_view> extensions;
  for (int type = 1; type <= kOutputTypeCount; ++type)
    if (OutputTypeNamed(OutputExtension(type)) == type) extensions.push_back(OutputExtension(type));
  for (std::size_t i = 0; i < extensions.size(); ++i)
    words.push_back(std::string(extensions[i]) + (i + 1 < extensions.size() ? "," : ""));

  std::string lines = "  T=type   ";
  std::size_t line_start = 0;
  for (const std::string& word : words) {
    if (lines.size() - line_start + 1 + word.size() > 78) {
      lines += "\n";
      line_start = lines.size();
      lines += "           ";
    }
    lines += ' ';
    lines += word;
  }
  lines += "\n";
  return lines;
}

}  // namespace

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
      "  C=path    the configuration file to use (upper-cased: C=new.cfg is NEW.CFG)\n";
  text += OutputTypeParameter();
  text +=
      "  E=set     this run's character set of every input, whatever its CHAR line\n"
      "            says: ANSEL, UTF-8 (UTF-16, UNICODE), IBM PC (CP437), ANSI\n"
      "            (WINDOWS-1252, ISO-8859-1, LATIN-1), ISO-8859-15 (LATIN-9), MAC\n"
      "            ROMAN (MACINTOSH), ASCII; case, blanks, - and _ do not count\n"
      "  I=mask    this run's input file(s), e.g. I=C:\\GED\\*.GED\n"
      "  O=path    this run's output path, e.g. O=C:\\OUT\\; with types 6 to 8 a file\n"
      "            name of the type's extension makes one file of the whole pass:\n"
      "            O=C:\\RESEARCH\\ALL.DB (each row led by its source file and line)\n"
      "            T=, E=, I= and O= leave the configuration file as it is\n"
      "  /?, -h, --help  this text;  --version  the program's version\n"
      "  --list-formats  the output types, one a line: number, extension, name\n"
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

std::string FormatListText() {
  std::string text;
  for (int type = 1; type <= kOutputTypeCount; ++type) {
    text += std::to_string(type);
    text += ' ';
    text += OutputExtension(type);
    text += ' ';
    text += OutputTypeName(type);
    text += '\n';
  }
  return text;
}

}  // namespace talmo

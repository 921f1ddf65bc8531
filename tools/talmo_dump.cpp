// talmo_dump FILE: a readable text dump of the binary files TALMO writes and
// reads (.DBF tables, .WKS worksheets, .DAT Quillmere data files, .CFG
// configuration files), for debugging and for script tests. The kind is
// taken from the extension, or from the content when the extension is
// unknown. Exit status 0 when dumped, 1 when the file is short or damaged
// (as much as could be read is still shown), 2 for usage or unknown kinds.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::string_view;

int g_status = 0;

void Damaged(const std::string& what) {
  std::cout << "!! " << what << '\n';
  g_status = 1;
}

unsigned Byte(Bytes b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
unsigned Word(Bytes b, std::size_t at) { return Byte(b, at) | (Byte(b, at + 1) << 8); }
std::uint32_t Long(Bytes b, std::size_t at) {
  return Word(b, at) | (static_cast<std::uint32_t>(Word(b, at + 2)) << 16);
}

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

// In double quotes, with control and non-ASCII bytes as \xNN.
std::string Quote(Bytes text) {
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

Bytes TrimRight(Bytes text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::array<std::string_view, 21> kIgiNames{
    "SURNAME",   "GIVEN_NAME", "SEX",       "EVENT_TYPE", "DAY_MONTH", "YEAR",      "DATE",
    "PLACE",     "F_GIVEN",    "F_SURNAME", "M_GIVEN",    "M_SURNAME", "S_GIVEN",   "S_SURNAME",
    "BAPT_DATE", "BAPT_TEMP",  "ENDW_DATE", "ENDW_TEMP",  "SEAL_DATE", "SEAL_TEMP", "NOTES"};
constexpr std::array<std::string_view, 15> kSsdiNames{
    "SURNAME",   "GIVEN_NAME", "BIRTH_DM",  "BIRTHYEAR", "BIRTHDATE", "BIRTHPLACE", "DEATH_DM", "DEATHYEAR",
    "DEATHDATE", "DEATHPLACE", "SS_NUMBER", "RES_ZIP",   "RES_PLACE", "BEN_ZIP",    "BEN_PLACE"};

// --- dBase III table -------------------------------------------------------

constexpr std::size_t kDbfHeaderSize = 32;
constexpr std::size_t kDbfDescriptorSize = 32;
constexpr std::size_t kDbfNameSize = 11;

void DumpDbf(Bytes b) {
  if (b.size() < kDbfHeaderSize) return Damaged("shorter than a table header (" + std::to_string(b.size()) + " bytes)");
  const std::uint32_t records = Long(b, 4);
  const unsigned header_length = Word(b, 8);
  const unsigned record_length = Word(b, 10);
  std::cout << "DBF version " << Hex(Byte(b, 0), 2) << ", updated " << Byte(b, 1) << '-' << Byte(b, 2) << '-'
            << Byte(b, 3) << " (YY-M-D), " << records << " records, header length " << header_length
            << ", record length " << record_length << '\n';
  struct Field {
    std::string name;
    unsigned length;
  };
  std::vector<Field> fields;
  std::size_t at = kDbfHeaderSize;
  unsigned sum = 1;
  while (at < b.size() && b[at] != '\x0D') {
    if (at + kDbfDescriptorSize > b.size()) return Damaged("field descriptor cut off at " + std::to_string(at));
    Bytes name = b.substr(at, kDbfNameSize);
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    Field f{std::string(name), Byte(b, at + 16)};
    std::cout << "field " << fields.size() + 1 << ": " << f.name << ' ' << b[at + 11] << ' ' << f.length << " decimals "
              << Byte(b, at + 17) << '\n';
    sum += f.length;
    fields.push_back(f);
    at += kDbfDescriptorSize;
  }
  if (at >= b.size()) return Damaged("no 0x0D after the field descriptors");
  std::cout << "end of header 0x0D at " << at << '\n';
  if (at + 1 != header_length)
    Damaged("header length says " + std::to_string(header_length) + ", header ends at " + std::to_string(at + 1));
  if (sum != record_length) Damaged("field lengths add up to " + std::to_string(sum) + " with the flag");
  std::size_t pos = header_length;
  for (std::uint32_t r = 0; r < records; ++r) {
    if (pos + record_length > b.size()) return Damaged("record " + std::to_string(r + 1) + " cut off");
    std::cout << "record " << r + 1 << " flag " << Quote(b.substr(pos, 1)) << '\n';
    std::size_t field_at = pos + 1;
    for (const Field& f : fields) {
      std::cout << "  " << f.name << " = " << Quote(b.substr(field_at, f.length)) << '\n';
      field_at += f.length;
    }
    pos += record_length;
  }
  std::cout << "after the records: " << Quote(b.substr(std::min(pos, b.size()))) << '\n';
}

// --- Lotus worksheet --------------------------------------------------------

void DumpWks(Bytes b) {
  std::size_t at = 0;
  while (at < b.size()) {
    if (at + 4 > b.size()) return Damaged("record head cut off at " + std::to_string(at));
    const unsigned opcode = Word(b, at);
    const unsigned length = Word(b, at + 2);
    if (at + 4 + length > b.size()) return Damaged("record body cut off at " + std::to_string(at));
    Bytes body = b.substr(at + 4, length);
    switch (opcode) {
      case 0x0000: std::cout << "BOF version " << (length >= 2 ? Hex(Word(body, 0), 4) : "?") << '\n'; break;
      case 0x0001: std::cout << "EOF\n"; break;
      case 0x0008:
        if (length != 3)
          Damaged("COLW1 of length " + std::to_string(length));
        else
          std::cout << "COLW1 col " << Word(body, 0) << " width " << Byte(body, 2) << '\n';
        break;
      case 0x000F: {
        if (length < 7) {
          Damaged("LABEL of length " + std::to_string(length));
          break;
        }
        std::cout << "LABEL col " << Word(body, 1) << " row " << Word(body, 3) << " format " << Hex(Byte(body, 0), 2)
                  << " prefix " << Quote(body.substr(5, 1)) << ' ' << Quote(body.substr(6, length - 7)) << '\n';
        if (body.back() != '\0') Damaged("label text not ended by a zero byte");
        break;
      }
      default: std::cout << "opcode " << Hex(opcode, 4) << " length " << length << '\n';
    }
    at += 4 + length;
    if (opcode == 0x0001 && at < b.size()) {
      std::cout << "after EOF: " << Quote(b.substr(at)) << '\n';
      return;
    }
  }
}

// --- Quillmere data file ----------------------------------------------------

constexpr std::size_t kBlockSize = 256;
// Column starts shared by every record block.
constexpr std::array<std::size_t, 11> kColumns{0, 19, 64, 65, 71, 83, 98, 138, 189, 207, 256};

void DumpDat(Bytes b) {
  if (b.size() < kBlockSize) return Damaged("shorter than the header block (" + std::to_string(b.size()) + " bytes)");
  Bytes header = b.substr(0, kBlockSize);
  std::cout << "header: count " << Quote(TrimRight(header.substr(1, 10))) << ", offset 0 " << Quote(header.substr(0, 1))
            << ", offset 11 " << Quote(header.substr(11, 1)) << '\n';
  if (header.find_first_not_of(' ', 12) != Bytes::npos) Damaged("header block not blank after offset 11");
  const std::size_t blocks = (b.size() - kBlockSize) / kBlockSize;
  for (std::size_t n = 1; n <= blocks; ++n) {
    Bytes block = b.substr(n * kBlockSize, kBlockSize);
    auto col = [&](std::size_t i) { return TrimRight(block.substr(kColumns[i], kColumns[i + 1] - kColumns[i])); };
    std::cout << "block " << n << ": " << Quote(col(0)) << " name " << Quote(col(1)) << " sex " << Quote(col(2))
              << " no " << Quote(col(3)) << " kind " << Quote(col(4)) << " date " << Quote(col(5)) << '\n'
              << "  place " << Quote(col(6)) << " text " << Quote(col(7)) << " tail " << Quote(col(9)) << '\n';
    if (!col(8).empty()) Damaged("block " + std::to_string(n) + " not blank at offsets 189 to 206");
    if (block.find_first_of("\r\n") != Bytes::npos) Damaged("block " + std::to_string(n) + " holds CR or LF");
  }
  Bytes rest = b.substr(kBlockSize * (blocks + 1));
  std::cout << blocks << " blocks, then " << Quote(rest) << '\n';
}

// --- configuration file ------------------------------------------------------

constexpr std::string_view kSignature = "TALMO20";

std::string_view OutputTypeName(unsigned type) {
  constexpr std::array<std::string_view, 9> kNames{
      "?",         "dBase", "Quillmere",      "formatted text", "delimited text",
      "worksheet", "CSV",   "Excel workbook", "SQLite database"};
  return type < kNames.size() ? kNames[type] : "?";
}

std::string Flag(char c) { return c == '1' ? "1" : c == '0' ? "0" : Quote(Bytes(&c, 1)) + " (false)"; }

void DumpCfg(Bytes b) {
  if (b.substr(0, kSignature.size()) != kSignature) {
    std::cout << "signature " << Quote(b.substr(0, kSignature.size())) << ": foreign file, TALMO ignores it\n";
    return;
  }
  constexpr std::size_t kFixedPart = 118;
  if (b.size() < kFixedPart) return Damaged("ends at " + std::to_string(b.size()) + ", inside the fixed settings");
  std::cout << "signature " << Quote(kSignature) << '\n'
            << "WantHeaders " << Flag(b[7]) << '\n'
            << "DuplicateSpouses " << Flag(b[8]) << '\n'
            << "OutputType " << Byte(b, 9) << " (" << OutputTypeName(Byte(b, 9)) << ")\n";
  constexpr std::size_t kIgiWanted = 10, kSsdiWanted = 31, kIgiLayout = 46, kSsdiLayout = 88;
  for (std::size_t i = 0; i < kIgiNames.size(); ++i)
    std::cout << "IGI " << kIgiNames[i] << " wanted " << Flag(b[kIgiWanted + i]) << " width "
              << Byte(b, kIgiLayout + 2 * i) << " gap " << Byte(b, kIgiLayout + 2 * i + 1) << '\n';
  for (std::size_t i = 0; i < kSsdiNames.size(); ++i)
    std::cout << "SSDI " << kSsdiNames[i] << " wanted " << Flag(b[kSsdiWanted + i]) << " width "
              << Byte(b, kSsdiLayout + 2 * i) << " gap " << Byte(b, kSsdiLayout + 2 * i + 1) << '\n';
  std::size_t at = kFixedPart;
  for (std::string_view name : {"InputMask", "OutputPath", "FieldDelimiter", "RecordDelimiter"}) {
    if (at >= b.size()) return Damaged(std::string(name) + " missing");
    const std::size_t length = Byte(b, at);
    if (at + 1 + length > b.size()) return Damaged(std::string(name) + " cut off");
    std::cout << name << ' ' << Quote(b.substr(at + 1, length)) << '\n';
    at += 1 + length;
  }
  if (at < b.size()) std::cout << "extra bytes (ignored): " << Quote(b.substr(at)) << '\n';
}

// --- kind detection ----------------------------------------------------------

std::string Extension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::string SniffKind(Bytes b) {
  if (b.substr(0, kSignature.size()) == kSignature) return "CFG";
  if (b.substr(0, 4) == Bytes("\0\0\2\0", 4)) return "WKS";
  if (!b.empty() && b[0] == '\x03' && b.size() >= kDbfHeaderSize) return "DBF";
  if (b.size() >= kBlockSize && b[0] == ' ' && b[11] == '0') return "DAT";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: talmo_dump FILE   (a .DBF, .WKS, .DAT or .CFG file)\n";
    return 2;
  }
  const std::string path = argv[1];
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::cerr << "talmo_dump: cannot open " << path << '\n';
    return 2;
  }
  std::string data;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) data.append(buffer, got);
  std::fclose(file);
  std::string kind = Extension(path);
  if (kind != "DBF" && kind != "WKS" && kind != "DAT" && kind != "CFG") kind = SniffKind(data);
  if (kind.empty()) {
    std::cerr << "talmo_dump: " << path << " is none of DBF, WKS, DAT, CFG\n";
    return 2;
  }
  std::cout << path << ": " << kind << ", " << data.size() << " bytes\n";
  if (kind == "DBF") DumpDbf(data);
  if (kind == "WKS") DumpWks(data);
  if (kind == "DAT") DumpDat(data);
  if (kind == "CFG") DumpCfg(data);
  return g_status;
}

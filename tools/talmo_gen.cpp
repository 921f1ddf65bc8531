// Writes a realistic IGI or SSDI extract of about a given size to standard
// output, the same bytes for the same seed on every machine:
//
//   talmo_gen igi|ssdi SIZE_BYTES SEED > FILE
//
// The records have the shapes of real extracts (christening and birth
// entries with parents and a child sealing, marriage entries with the spouse
// and a spouse sealing, ordinances, notes; deceased persons with birth,
// death, number and locality notes), lines end in CR LF, and the file ends
// with "0 TRLR". The file is never larger than SIZE_BYTES (except that the
// header and trailer are always written); it is smaller by less than one
// entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // True in `percent` cases of a hundred.
  bool Chance(unsigned percent) { return Below(100) < percent; }
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&list)[N]) {
    return list[Below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr std::string_view kMaleNames[] = {"John",    "William", "Thomas",  "James",  "George",  "Robert", "Henry",
                                           "Joseph",  "Richard", "Edward",  "Samuel", "Charles", "Walter", "Frank",
                                           "Stanley", "Peter",   "Francis", "Jan",    "Jozef",   "Arthur"};
constexpr std::string_view kFemaleNames[] = {"Mary",     "Elizabeth", "Sarah", "Ann",   "Jane",  "Hannah", "Margaret",
                                             "Mary Ann", "Alice",     "Emma",  "Helen", "Rosa",  "Martha", "Catherine",
                                             "Susannah", "Ellen",     "Agnes", "Anna",  "Maria", "Eliza"};
constexpr std::string_view kSurnames[] = {
    "Smith",    "Jones",  "Brown",    "Green",       "Whitfield", "Atkinson", "Taylor",    "Wilson",
    "Walker",   "Wright", "Robinson", "Thompson",    "Hughes",    "Kowalski", "Novak",     "Delgado Ruiz",
    "Harrison", "Clarke", "Baxter",   "Fairweather", "Lindqvist", "O'Brien",  "MacDonald", "Pennington"};
constexpr std::string_view kParishes[] = {"Saint Mary Redcliffe, Bristol, Gloucester, England",
                                          "Bedminster, Somerset, England",
                                          "Leeds, Yorkshire, England",
                                          "Kendal, Westmorland, England",
                                          "Saint Martin, Birmingham, Warwick, England",
                                          "Halifax, Yorkshire, England",
                                          "Wigan, Lancashire, England",
                                          "Saint Peter, Colchester, Essex, England",
                                          "Penrith, Cumberland, England",
                                          "Ludlow, Shropshire, England",
                                          "Stepney, London, England",
                                          "Dunfermline, Fife, Scotland"};
constexpr std::string_view kTemples[] = {"SLAKE", "LANDO", "LOGAN", "MANTI", "SGEOR", "ARIZO",
                                         "IFALL", "OAKLA", "PROVO", "OGDEN", "WASHI", "JRIVE"};
constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kStates[] = {"Pennsylvania", "Texas",      "Ohio",       "Illinois",  "New York",
                                        "Michigan",     "California", "New Jersey", "Wisconsin", "Massachusetts"};
constexpr std::string_view kLocalities[] = {
    "Pittsburgh, Allegheny, PA", "Bethel Park, Allegheny, PA", "San Antonio, Bexar, TX", "Cleveland, Cuyahoga, OH",
    "Chicago, Cook, IL",         "Buffalo, Erie, NY",          "Detroit, Wayne, MI",     "Los Angeles, Los Angeles, CA",
    "Newark, Essex, NJ",         "Milwaukee, Milwaukee, WI",   "Boston, Suffolk, MA"};
constexpr std::string_view kDeathPlaces[] = {"Pittsburgh, Allegheny, Pennsylvania",
                                             "Bethel Park, Allegheny, Pennsylvania",
                                             "San Antonio, Bexar, Texas",
                                             "Cleveland, Cuyahoga, Ohio",
                                             "Chicago, Cook, Illinois",
                                             "Buffalo, Erie, New York",
                                             "Detroit, Wayne, Michigan"};

class Extract {
 public:
  explicit Extract(std::uint64_t seed) : random_(seed) {}

  const std::string& Text() const { return text_; }
  void ClearText() { text_.clear(); }

  void Line(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    text_.append(a);
    text_.append(b);
    text_.append(c);
    text_.append("\r\n");
  }
  void Number(std::uint64_t n) { text_.append(std::to_string(n)); }

  void IgiHeader() {
    Line("0 HEAD");
    Line("1 SOUR IGI");
    Line("2 VERS 4.02");
    Line("1 DEST PAF");
    Line("1 DATE 14 MAR 1997");
    Line("1 CHAR ANSEL");
    Line("1 NOTE Extract of the International Genealogical Index, England");
  }

  void SsdiHeader() {
    Line("0 HEAD");
    Line("1 SOUR SSDF");
    Line("2 VERS 1998.04");
    Line("1 DATE 4 APR 1998");
    Line("1 CHAR ANSEL");
  }

  // One christening, birth or marriage entry.
  void IgiEntry() {
    if (random_.Chance(30))
      Marriage();
    else
      Christening();
  }

  // One deceased person.
  void SsdiPerson() {
    Individual();
    bool male = random_.Chance(50);
    Name(male ? random_.Pick(kMaleNames) : random_.Pick(kFemaleNames), Surname());
    Line("1 BIRT");
    Line("2 DATE ", Date(1870, 1930, 85));
    if (random_.Chance(40)) Line("2 PLAC ", random_.Pick(kStates));
    Line("1 DEAT");
    Line("2 DATE ", Date(1962, 1998, 60));
    if (random_.Chance(60)) Line("2 PLAC ", random_.Pick(kDeathPlaces));
    Line("1 NOTE Social Security Number: ", SsNumber());
    if (random_.Chance(85)) Localities("1 NOTE Death Residence Localities");
    if (random_.Chance(55)) Localities("1 NOTE Death Benefit Localities");
  }

  void Trailer() { Line("0 TRLR"); }

 private:
  void Christening() {
    std::string surname(Surname());
    std::uint64_t child = NextIndividual();
    std::uint64_t family = ++families_;
    Individual(child);
    bool male = random_.Chance(50);
    Name(male ? random_.Pick(kMaleNames) : random_.Pick(kFemaleNames), surname);
    Line(male ? "1 SEX M" : "1 SEX F");
    Line(random_.Chance(75) ? "1 CHR" : "1 BIRT");
    Line("2 DATE ", Date(1780, 1885, 80));
    Line("2 PLAC ", random_.Pick(kParishes));
    if (random_.Chance(70)) Ordinance("1 BAPL", 1940, 1995);
    if (random_.Chance(55)) Ordinance("1 ENDL", 1940, 1995);
    FamilyLink("1 FAMC @F", family);
    if (random_.Chance(40)) Note();
    bool father = random_.Chance(90);
    bool mother = random_.Chance(80);
    std::uint64_t father_id = 0, mother_id = 0;
    if (father) {
      father_id = NextIndividual();
      Individual(father_id);
      Name(random_.Pick(kMaleNames), surname);
      Line("1 SEX M");
      FamilyLink("1 FAMS @F", family);
    }
    if (mother) {
      mother_id = NextIndividual();
      Individual(mother_id);
      // Extracts give the mother's SEX and NAME lines in either order.
      bool sex_first = random_.Chance(50);
      if (sex_first) Line("1 SEX F");
      Name(random_.Pick(kFemaleNames), Surname());
      if (!sex_first) Line("1 SEX F");
      FamilyLink("1 FAMS @F", family);
    }
    FamilyHead(family);
    if (father) Reference("1 HUSB @I", father_id);
    if (mother) Reference("1 WIFE @I", mother_id);
    Reference("1 CHIL @I", child);
    if (random_.Chance(60)) {
      Line("2 SLGC");
      Line("3 DATE ", Date(1950, 1995, 100));
      Line("3 TEMP ", random_.Pick(kTemples));
    }
  }

  void Marriage() {
    std::uint64_t family = ++families_;
    std::uint64_t husband = NextIndividual();
    std::uint64_t wife = NextIndividual();
    Individual(husband);
    Name(random_.Pick(kMaleNames), Surname());
    Line("1 SEX M");
    FamilyLink("1 FAMS @F", family);
    if (random_.Chance(50)) Note();
    Individual(wife);
    Name(random_.Pick(kFemaleNames), Surname());
    Line("1 SEX F");
    FamilyLink("1 FAMS @F", family);
    FamilyHead(family);
    Reference("1 HUSB @I", husband);
    Reference("1 WIFE @I", wife);
    Line("1 MARR");
    Line("2 DATE ", Date(1790, 1895, 85));
    Line("2 PLAC ", random_.Pick(kParishes));
    if (random_.Chance(55)) {
      Line("1 SLGS");
      Line("2 DATE ", Date(1950, 1995, 100));
      Line("2 TEMP ", random_.Pick(kTemples));
    }
  }

  void Ordinance(std::string_view tag, int from, int to) {
    Line(tag);
    Line("2 DATE ", Date(from, to, 100));
    Line("2 TEMP ", random_.Pick(kTemples));
  }

  void Note() {
    std::string note = "1 NOTE Batch ";
    note += random_.Chance(70) ? 'C' : 'M';
    note += Digits(6);
    note += " Sheet ";
    note += Digits(2);
    if (random_.Chance(50)) {
      note += " Source Call No. ";
      note += Digits(7);
    }
    Line(note);
  }

  void Localities(std::string_view note) {
    Line(note);
    Line("2 CONT Zip Code: ", Digits(5));
    if (random_.Chance(80)) Line("2 CONT ", random_.Pick(kLocalities));
  }

  std::string_view Surname() { return random_.Pick(kSurnames); }

  void Name(std::string_view given, std::string_view surname) {
    scratch_.assign("1 NAME ");
    scratch_.append(given);
    scratch_.append(" /");
    scratch_.append(surname);
    scratch_.append("/");
    Line(scratch_);
  }

  std::uint64_t NextIndividual() { return ++individuals_; }
  void Individual() { Individual(NextIndividual()); }
  void Individual(std::uint64_t id) {
    text_.append("0 @I");
    Number(id);
    Line("@ INDI");
  }
  void FamilyHead(std::uint64_t id) {
    text_.append("0 @F");
    Number(id);
    Line("@ FAM");
  }
  void FamilyLink(std::string_view prefix, std::uint64_t id) {
    text_.append(prefix);
    Number(id);
    Line("@");
  }
  void Reference(std::string_view prefix, std::uint64_t id) { FamilyLink(prefix, id); }

  // A date between the years given: a full date in `full_percent` cases,
  // otherwise a month and year or an "ABT" year.
  std::string Date(int from, int to, unsigned full_percent) {
    std::string date;
    int year = from + static_cast<int>(random_.Below(static_cast<std::size_t>(to - from + 1)));
    if (random_.Chance(full_percent)) {
      date = std::to_string(1 + random_.Below(28));
      date += ' ';
      date += random_.Pick(kMonths);
      date += ' ';
    } else if (random_.Chance(60)) {
      date = random_.Pick(kMonths);
      date += ' ';
    } else {
      date = "ABT ";
    }
    date += std::to_string(year);
    return date;
  }

  std::string SsNumber() { return Digits(3) + "-" + Digits(2) + "-" + Digits(4); }

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random_.Below(10));
    return digits;
  }

  Random random_;
  std::string text_;
  std::string scratch_;
  std::uint64_t individuals_ = 0;
  std::uint64_t families_ = 0;
};

bool Write(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size(); }

int Usage() {
  std::fputs("usage: talmo_gen igi|ssdi SIZE_BYTES SEED > FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::string_view kind = argv[1];
  if (kind != "igi" && kind != "ssdi") return Usage();
  char* end = nullptr;
  unsigned long long size = std::strtoull(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') return Usage();
  unsigned long long seed = std::strtoull(argv[3], &end, 10);
  if (end == argv[3] || *end != '\0') return Usage();

  const bool igi = kind == "igi";
  Extract extract(seed);
  if (igi)
    extract.IgiHeader();
  else
    extract.SsdiHeader();
  constexpr std::size_t kTrailer = 8;  // "0 TRLR" CR LF
  constexpr std::size_t kChunk = 1 << 20;
  std::uint64_t written = 0;
  std::string entry;
  for (;;) {
    std::size_t before = extract.Text().size();
    if (igi)
      extract.IgiEntry();
    else
      extract.SsdiPerson();
    if (written + extract.Text().size() + kTrailer > size) {
      // This entry would pass the size: it is dropped, the trailer ends the file.
      entry.assign(extract.Text(), 0, before);
      extract.ClearText();
      if (!Write(entry)) return 1;
      break;
    }
    if (extract.Text().size() >= kChunk) {
      if (!Write(extract.Text())) return 1;
      written += extract.Text().size();
      extract.ClearText();
    }
  }
  extract.Trailer();
  if (!Write(extract.Text())) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

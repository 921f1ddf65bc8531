#include "text/ansel_table.h"

#include <array>

namespace talmo {
namespace {

struct Entry {
  std::uint8_t code;
  char32_t character;
};

// The codes from 80 hex up, from the Library of Congress's MARC-8 table of
// Extended Latin (ANSEL) with the GEDCOM additions marked. The halves of
// the double-wide ligature and tilde are the Unicode half marks, one for
// one, so that nothing is dropped or moved.
// clang-format off
constexpr Entry kSpacing[] = {
    {0x88, U'\u0098'},  // non-sort begin
    {0x89, U'\u009C'},  // non-sort end
    {0x8D, U'\u200D'},  // joiner
    {0x8E, U'\u200C'},  // non-joiner
    {0xA1, U'Ł'}, {0xA2, U'Ø'}, {0xA3, U'Đ'}, {0xA4, U'Þ'}, {0xA5, U'Æ'}, {0xA6, U'Œ'},
    {0xA7, U'ʹ'},  // soft sign
    {0xA8, U'·'}, {0xA9, U'♭'}, {0xAA, U'®'}, {0xAB, U'±'}, {0xAC, U'Ơ'}, {0xAD, U'Ư'},
    {0xAE, U'ʼ'},  // alif
    {0xB0, U'ʻ'},  // ayn
    {0xB1, U'ł'}, {0xB2, U'ø'}, {0xB3, U'đ'}, {0xB4, U'þ'}, {0xB5, U'æ'}, {0xB6, U'œ'},
    {0xB7, U'ʺ'},  // hard sign
    {0xB8, U'ı'}, {0xB9, U'£'}, {0xBA, U'ð'}, {0xBC, U'ơ'}, {0xBD, U'ư'},
    {0xBE, U'□'},  // GEDCOM: empty box
    {0xBF, U'■'},  // GEDCOM: black box
    {0xC0, U'°'}, {0xC1, U'ℓ'}, {0xC2, U'℗'}, {0xC3, U'©'}, {0xC4, U'♯'}, {0xC5, U'¿'}, {0xC6, U'¡'},
    {0xC7, U'ß'},  // MARC 21 eszett
    {0xC8, U'€'},
    {0xCD, U'e'},  // GEDCOM: midline e
    {0xCE, U'o'},  // GEDCOM: midline o
    {0xCF, U'ß'},  // GEDCOM: es zet
};
// clang-format on

// clang-format off
constexpr Entry kCombining[] = {
    {0xE0, U'\u0309'},  // hook above (low rising tone)
    {0xE1, U'\u0300'},  // grave
    {0xE2, U'\u0301'},  // acute
    {0xE3, U'\u0302'},  // circumflex
    {0xE4, U'\u0303'},  // tilde
    {0xE5, U'\u0304'},  // macron
    {0xE6, U'\u0306'},  // breve
    {0xE7, U'\u0307'},  // dot above
    {0xE8, U'\u0308'},  // umlaut (diaeresis)
    {0xE9, U'\u030C'},  // caron (hacek)
    {0xEA, U'\u030A'},  // ring above
    {0xEB, U'\uFE20'},  // ligature, first half
    {0xEC, U'\uFE21'},  // ligature, second half
    {0xED, U'\u0315'},  // comma above right (high comma, off centre)
    {0xEE, U'\u030B'},  // double acute
    {0xEF, U'\u0310'},  // candrabindu
    {0xF0, U'\u0327'},  // cedilla
    {0xF1, U'\u0328'},  // ogonek (right hook)
    {0xF2, U'\u0323'},  // dot below
    {0xF3, U'\u0324'},  // double dot below
    {0xF4, U'\u0325'},  // ring below
    {0xF5, U'\u0333'},  // double underscore
    {0xF6, U'\u0332'},  // underscore
    {0xF7, U'\u0326'},  // comma below (left hook)
    {0xF8, U'\u031C'},  // left half ring below (right cedilla)
    {0xF9, U'\u032E'},  // breve below (upadhmaniya)
    {0xFA, U'\uFE22'},  // double tilde, first half
    {0xFB, U'\uFE23'},  // double tilde, second half
    {0xFC, U'\u0338'},  // GEDCOM: diacritic slash
    {0xFE, U'\u0313'},  // comma above (high comma, centred)
};
// clang-format on

constexpr std::array<AnselCode, 256> MakeTable() {
  std::array<AnselCode, 256> table{};
  for (unsigned code = 0; code < 0x80; ++code) table[code] = {static_cast<char32_t>(code), false};
  for (const Entry& e : kSpacing) table[e.code] = {e.character, false};
  for (const Entry& e : kCombining) table[e.code] = {e.character, true};
  return table;
}

constexpr std::array<AnselCode, 256> kTable = MakeTable();

}  // namespace

AnselCode AnselCodeOf(std::uint8_t code) { return kTable[code]; }

}  // namespace talmo

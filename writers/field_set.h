#pragma once

#include <array>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "config/field_tables.h"
#include "config/settings.h"
#include "igi/igi_record.h"
#include "input/line_grammar.h"
#include "ssdi/ssdi_record.h"

// What the field-based writers (delimited and formatted text, worksheet,
// dBase) need to know about a record kind: its fields, their names, titles,
// wanted flags and layouts, and the values of one record in field order.
namespace talmo {

inline constexpr int kMaxFieldCount = kIgiFieldCount;

// A date the record splits into day/month and year, by its fields, with
// the title and the database name of the column that writes it the ISO
// 8601 way in the Unicode outputs.
struct SplitDateFields {
  int day_month;
  int year;
  int whole;  // the date as the extract writes it
  std::string_view iso_title;
  std::string_view iso_name;
};

inline constexpr std::size_t kMaxSplitDates = 2;  // an SSDI record's birth and death

struct FieldSet {
  int count = 0;                                       // 21 for IGI, 15 for SSDI
  std::span<const FieldInfo> info;                     // names (dBase columns)
  std::span<const std::string_view> titles;            // formatted text and worksheet
  std::span<const std::string_view> delimited_titles;  // delimited text
  const bool* wanted = nullptr;                        // the settings' flags
  const FieldLayout* layout = nullptr;                 // the settings' widths and gaps
  std::string_view kind;                               // "IGI" or "SSDI"
  std::span<const SplitDateFields> dates;              // in field order

  bool Wanted(int index) const { return wanted[index]; }
  int Width(int index) const { return layout[index].Width; }
  int Gap(int index) const { return layout[index].Gap; }
};

FieldSet IgiFieldSet(const Settings& settings);
FieldSet SsdiFieldSet(const Settings& settings);

// The texts of one record in field order. Values point into the record and
// into this object, so they are valid while both are unchanged.
class FieldValues {
 public:
  // No value is longer: each is a record's text (at most 255 characters) or
  // a part of one, a padded day and month, or one character.
  static constexpr std::size_t kLongestValue = InlineText::kCapacity;
  // Every value can be read this many bytes from its start, past its end
  // when it is shorter, so that a writer moves a short value as one word of
  // 16 bytes (CopyFromRoom). A record's texts have that room (InlineText);
  // the values made here are kept in rooms of this size.
  static constexpr std::size_t kReadRoom = 16;

  // Day/month and year are split from their date only when one of the pair
  // is wanted.
  void Take(const IgiRecord& record, const bool* wanted);
  void Take(const SsdiRecord& record, const bool* wanted);
  std::string_view operator[](int index) const { return values_[static_cast<std::size_t>(index)]; }
  // A value taken elsewhere; it must stay valid while the row is written,
  // and be readable kReadRoom bytes from its start.
  void Set(int index, std::string_view value) { values_[static_cast<std::size_t>(index)] = value; }

 private:
  using Room = std::array<char, kReadRoom>;
  // Where one split date's parts are kept when they are not the date's own
  // text. SplitDate pads a short day and month in a room of six, made at
  // the start of a room of ours: the padded value is read 16 bytes on there.
  struct DateRooms {
    alignas(DayMonthRoom) Room padding;
    Room day_month;
    Room year;
    DayMonthRoom& Padded() { return *std::launder(reinterpret_cast<DayMonthRoom*>(padding.data())); }
  };
  // The day/month and year of `date`, each readable kReadRoom bytes on.
  static DateParts Split(const InlineText& date, DateRooms& rooms);
  // The parts that cannot be read so where SplitDate leaves them (the
  // empty ones of a text that is no date, short ones near the end of a long
  // date), made into values of the rooms.
  [[gnu::noinline]] static void MoveIntoRooms(const InlineText& date, DateParts& parts, DateRooms& rooms);
  // Empty parts of a date not split, in the same rooms.
  static DateParts NoDate(DateRooms& rooms) {
    return {std::string_view(rooms.year.data(), 0), std::string_view(rooms.day_month.data(), 0)};
  }
  // The parts of `date` when either is wanted, else empty ones.
  static DateParts SplitIfWanted(const InlineText& date, bool wanted, DateRooms& rooms) {
    return wanted ? Split(date, rooms) : NoDate(rooms);
  }

  std::array<std::string_view, kMaxFieldCount> values_{};
  std::array<DateRooms, kMaxSplitDates> dates_{};
  Room sex_{};
  Room kind_{};
};

}  // namespace talmo

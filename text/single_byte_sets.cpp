#include "text/single_byte_sets.h"

#include "platform/code_page_437.h"

namespace talmo {
namespace {

// clang-format off
constexpr std::array<char16_t, 128> kWindows1252 = {
    // 0x80: signs and letters between the controls of ISO 8859-1; 81, 8D, 8F, 90 and 9D
    // stand for no character.
    u'€', u'\uFFFD', u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', u'\uFFFD', u'Ž', u'\uFFFD',
    u'\uFFFD', u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', u'\uFFFD', u'ž', u'Ÿ',
    // 0xA0: ISO 8859-1.
    u'\u00A0', u'¡', u'¢', u'£', u'¤', u'¥', u'¦', u'§', u'¨', u'©', u'ª', u'«', u'¬', u'\u00AD', u'®', u'¯',
    u'°', u'±', u'²', u'³', u'´', u'µ', u'¶', u'·', u'¸', u'¹', u'º', u'»', u'¼', u'½', u'¾', u'¿',
    u'À', u'Á', u'Â', u'Ã', u'Ä', u'Å', u'Æ', u'Ç', u'È', u'É', u'Ê', u'Ë', u'Ì', u'Í', u'Î', u'Ï',
    u'Ð', u'Ñ', u'Ò', u'Ó', u'Ô', u'Õ', u'Ö', u'×', u'Ø', u'Ù', u'Ú', u'Û', u'Ü', u'Ý', u'Þ', u'ß',
    u'à', u'á', u'â', u'ã', u'ä', u'å', u'æ', u'ç', u'è', u'é', u'ê', u'ë', u'ì', u'í', u'î', u'ï',
    u'ð', u'ñ', u'ò', u'ó', u'ô', u'õ', u'ö', u'÷', u'ø', u'ù', u'ú', u'û', u'ü', u'ý', u'þ', u'ÿ',
};
// clang-format on

// Apple's mapping of Mac OS Roman (with the euro sign at DB).
// clang-format off
constexpr std::array<char16_t, 128> kMacRoman = {
    // 0x80: accented letters.
    u'Ä', u'Å', u'Ç', u'É', u'Ñ', u'Ö', u'Ü', u'á', u'à', u'â', u'ä', u'ã', u'å', u'ç', u'é', u'è',
    u'ê', u'ë', u'í', u'ì', u'î', u'ï', u'ñ', u'ó', u'ò', u'ô', u'ö', u'õ', u'ú', u'ù', u'û', u'ü',
    // 0xA0: signs, mathematics and ligatures; 0xF0 is the Apple logo, in the
    // private use area.
    u'†', u'°', u'¢', u'£', u'§', u'•', u'¶', u'ß', u'®', u'©', u'™', u'´', u'¨', u'≠', u'Æ', u'Ø',
    u'∞', u'±', u'≤', u'≥', u'¥', u'µ', u'∂', u'∑', u'∏', u'π', u'∫', u'ª', u'º', u'Ω', u'æ', u'ø',
    u'¿', u'¡', u'¬', u'√', u'ƒ', u'≈', u'∆', u'«', u'»', u'…', u'\u00A0', u'À', u'Ã', u'Õ', u'Œ', u'œ',
    u'–', u'—', u'“', u'”', u'‘', u'’', u'÷', u'◊', u'ÿ', u'Ÿ', u'⁄', u'€', u'‹', u'›', u'ﬁ', u'ﬂ',
    u'‡', u'·', u'‚', u'„', u'‰', u'Â', u'Ê', u'Á', u'Ë', u'È', u'Í', u'Î', u'Ï', u'Ì', u'Ó', u'Ô',
    u'\uF8FF', u'Ò', u'Ú', u'Û', u'Ù', u'ı', u'ˆ', u'˜', u'¯', u'˘', u'˙', u'˚', u'¸', u'˝', u'˛', u'ˇ',
};
// clang-format on

// clang-format off
constexpr std::array<char16_t, 128> kLatin9 = {
    // 0x80: the C1 control characters.
    u'\u0080', u'\u0081', u'\u0082', u'\u0083', u'\u0084', u'\u0085', u'\u0086', u'\u0087', u'\u0088', u'\u0089', u'\u008A', u'\u008B', u'\u008C', u'\u008D', u'\u008E', u'\u008F',
    u'\u0090', u'\u0091', u'\u0092', u'\u0093', u'\u0094', u'\u0095', u'\u0096', u'\u0097', u'\u0098', u'\u0099', u'\u009A', u'\u009B', u'\u009C', u'\u009D', u'\u009E', u'\u009F',
    // 0xA0: ISO 8859-1 but for € at A4 and Š š Ž ž Œ œ Ÿ.
    u'\u00A0', u'¡', u'¢', u'£', u'€', u'¥', u'Š', u'§', u'š', u'©', u'ª', u'«', u'¬', u'\u00AD', u'®', u'¯',
    u'°', u'±', u'²', u'³', u'Ž', u'µ', u'¶', u'·', u'ž', u'¹', u'º', u'»', u'Œ', u'œ', u'Ÿ', u'¿',
    u'À', u'Á', u'Â', u'Ã', u'Ä', u'Å', u'Æ', u'Ç', u'È', u'É', u'Ê', u'Ë', u'Ì', u'Í', u'Î', u'Ï',
    u'Ð', u'Ñ', u'Ò', u'Ó', u'Ô', u'Õ', u'Ö', u'×', u'Ø', u'Ù', u'Ú', u'Û', u'Ü', u'Ý', u'Þ', u'ß',
    u'à', u'á', u'â', u'ã', u'ä', u'å', u'æ', u'ç', u'è', u'é', u'ê', u'ë', u'ì', u'í', u'î', u'ï',
    u'ð', u'ñ', u'ò', u'ó', u'ô', u'õ', u'ö', u'÷', u'ø', u'ù', u'ú', u'û', u'ü', u'ý', u'þ', u'ÿ',
};
// clang-format on

}  // namespace

const std::array<char16_t, 128>& UpperHalfOf(CharacterSet set) {
  switch (set) {
    case CharacterSet::kWindows1252: return kWindows1252;
    case CharacterSet::kMacRoman: return kMacRoman;
    case CharacterSet::kLatin9: return kLatin9;
    default: {
      // Code page 437 as the screen shows it, which is the standard mapping
      // from 80 hex up.
      static const std::array<char16_t, 128> k437 = [] {
        std::array<char16_t, 128> made{};
        for (unsigned code = 0x80; code <= 0xFF; ++code)
          made[code - 0x80] = static_cast<char16_t>(UnicodeOf437(static_cast<std::uint8_t>(code)));
        return made;
      }();
      return k437;
    }
  }
}

}  // namespace talmo

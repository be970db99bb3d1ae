/*
 * Captures, checks, writes and reads a scene as lines of tab-separated fields: a header, four
 * settings, one line for each particle, then "end". WriteScene runs CheckScene first, so a scene
 * that cannot be stored gives no text, and then encodes texts with EncodeText and record values
 * with WriteValue. ReadScene goes the other way: it checks the header and the characters, feeds
 * the lines to a TSceneReader, and gets the scene from Finish once all the required lines were
 * seen. Decimals are stored with "." whatever the current separator, so both directions translate.
 * Errors leave as Exception.
 */
#include "scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>

#include "decimal_digits.h"
#include "errors.h"
#include "numbertext.h"
#include "texts.h"

namespace {

// The lines' first fields.
constexpr std::string_view KeyK0 = "k0";
constexpr std::string_view KeyDt = "dt";
constexpr std::string_view KeyTrails = "trails";
constexpr std::string_view KeyAllowZero = "allow-r0";
constexpr std::string_view KeyParticle = "particle";
constexpr std::string_view KeyEnd = "end";
constexpr std::string_view On = "on";
constexpr std::string_view Off = "off";
// The UTF-8 byte order mark; ReadScene drops one at the start, as the header would not match
// behind it.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// The record's values in the order a particle's line holds them.
constexpr Extended TParticle::*RecordValues[] = {&TParticle::X,  &TParticle::Y,  &TParticle::NextX,
                                                 &TParticle::NextY, &TParticle::Vx, &TParticle::Vy,
                                                 &TParticle::Ax, &TParticle::Ay, &TParticle::Charge,
                                                 &TParticle::Mass};
// Must keep the order and the number of RecordValues, as CheckScene uses one index for both.
constexpr const char* RecordNames[] = {"X", "Y", "NextX", "NextY", "Vx", "Vy", "Ax", "Ay", "Charge", "Mass"};
constexpr int RecordCount = static_cast<int>(std::size(RecordValues));
constexpr int ParticleFields = SheetColCount + RecordCount;  // after the key

std::string Number(std::size_t n) { return std::to_string(n); }

// Pads with zeros to at least `digits`: 7 in two digits is "07". A larger value is written in
// full.
std::string HexDigits(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

[[noreturn]] void FailAt(int line, const std::string& what) {
    throw Exception(texts::Fill(texts::SceneAtLine, {Number(static_cast<std::size_t>(line)), what}));
}

[[noreturn]] void CannotWrite(const std::string& what) { throw Exception(texts::Fill(texts::SceneCannotWrite, {what})); }

// One character of UTF-8 text: its code point and its length in bytes, which
// is 0 where the bytes are not UTF-8 (overlong forms, surrogates, code points
// beyond U+10FFFF and cut-off sequences included).
struct TChar {
    char32_t code = 0;
    // The default of 0 is what CharAt returns for bytes that are not UTF-8.
    std::size_t length = 0;
};

// Needs i inside s. The lead byte gives the length and the first bits, and each following byte
// adds six: E3 81 82 goes from 3 to C1 to U+3042.
TChar CharAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t n;
    char32_t code;
    // C0 and C1 are left out because they could only begin an overlong form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07;
    } else {
        return {};
    }
    // Written as a subtraction, which cannot wrap since i is below the size.
    if (s.size() - i < n) return {};
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // What the lead byte cannot settle is checked on the result: E0 80 80 would be 0 in three
    // bytes, ED A0 80 is the surrogate D800, and F4 90 80 80 is 110000, beyond the last code
    // point.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, n};
}

// C0, DEL and C1.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The number of characters of a text, or nothing when it is not UTF-8.
std::optional<std::size_t> CharCount(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const std::size_t n = CharAt(s, i).length;
        if (n == 0) return std::nullopt;
        i += n;
    }
    return count;
}

// The first `count` characters of s from byte `from` on (fewer at its end).
std::string_view Chars(std::string_view s, std::size_t from, std::size_t count) {
    std::size_t i = from;
    // A byte that is not UTF-8 counts as one character, so the walk moves on in damaged text as
    // well.
    for (std::size_t n = 0; i < s.size() && n < count; ++n) i += std::max<std::size_t>(1, CharAt(s, i).length);
    return s.substr(from, std::min(i, s.size()) - from);
}

// A value as a message quotes it: its first 40 characters, then "…".
std::string Quoted(std::string_view s) {
    const std::string_view shown = Chars(s, 0, 40);
    return shown.size() < s.size() ? std::string(shown) + "…" : std::string(s);
}

// Works from left to right and does not search what it has put in. An empty `from` leaves the text
// unchanged.
std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; !from.empty() && (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out += s.substr(pos, hit - pos);
        out += to;
    }
    out += s.substr(pos);
    return out;
}

// Whether TextToNumber would take the text with `separator` as the decimal
// separator, and the value it would read; no global state is touched.
bool ReadsAsNumber(std::string_view text, std::string_view separator, Extended* value = nullptr) {
    decimal::DecimalNumber number;
    Extended v;
    // The text must both have the form of a number and fit an Extended; *value is written only
    // when both hold.
    if (!decimal::ParseNumberText(text, separator, number) || !decimal::ToExtended(number, v)) return false;
    if (value) *value = v;
    return true;
}

// Compares the representation and not the value, so zero and negative zero differ and a sign is
// not lost in WriteValue.
bool SameBits(Extended a, Extended b) {
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

// --- texts -------------------------------------------------------------------

// Backslash, tab, line ends and other control characters as escapes; the
// text is UTF-8, so a C1 control is the two bytes C2 80 … C2 9F.
std::string Escape(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\x" + HexDigits(c, 2);
        } else if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) <= 0x9F) {
            // U+0085 is C2 85 and becomes "\x85"; the ++i takes the second byte along. U+00A9 is
            // C2 A9, which is above 9F, so it stays as it is. CheckScene has already made sure
            // that the text is UTF-8.
            out += "\\x" + HexDigits(static_cast<unsigned char>(t[++i]), 2);
        } else {
            out += t[i];
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character U+00`code` (code < 0x100) in UTF-8.
void AppendByteCharacter(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

// The escapes undone: \\ \t \n \r \. and \xHH (the character U+00HH).
std::string Unescape(std::string_view raw, int line) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // A backslash at the end of the field gives '\0' here, which matches no case and is
        // refused as a bad escape.
        const char e = i + 1 < raw.size() ? raw[i + 1] : '\0';
        switch (e) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '.': out += '.'; break;
        case 'x': {
            // A digit beyond the end counts as -1, like a character that is not hexadecimal.
            const int high = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
            const int low = i + 3 < raw.size() ? HexValue(raw[i + 3]) : -1;
            if (high < 0 || low < 0) FailAt(line, texts::Fill(texts::SceneBadEscape, {Chars(raw, i, 4)}));
            const auto code = static_cast<unsigned>(high * 16 + low);
            AppendByteCharacter(out, code);
            // Two for the digits; the ++i below and the loop's own then pass the "x" and the
            // backslash, four characters in all.
            i += 2;
            break;
        }
        default:
            FailAt(line, texts::Fill(texts::SceneBadEscape, {Chars(raw, i, 2)}));
        }
        ++i;
    }
    return out;
}

// A text as a field: a number under the current separator with "." instead;
// anything else escaped, with its dots as "\." when it would otherwise read as
// a number (a "1.5" typed where "," is the separator, which is not a number
// there). Whatever the separator, DecodeText gives the text back.
std::string EncodeText(std::string_view t, std::string_view separator) {
    // With "," as the separator "1,5" is stored as "1.5". The dotted form is taken only when
    // putting the separator back gives exactly the same text, since that is what DecodeText will
    // do.
    if (ReadsAsNumber(t, separator)) {
        std::string dotted = Replace(t, separator, ".");
        if (dotted.find('\\') == std::string::npos && ReadsAsNumber(dotted, ".") &&
            Replace(dotted, ".", separator) == t)
            return dotted;
    }
    std::string escaped = Escape(t);
    // One backslash is enough to make DecodeText unescape instead of reading a number, so a text
    // that already holds an escape keeps its dots plain.
    if (escaped.find('\\') == std::string::npos && ReadsAsNumber(escaped, ".")) return Replace(escaped, ".", "\\.");
    return escaped;
}

// A field as a text: a number written with "." takes the current separator;
// anything else has its escapes undone.
std::string DecodeText(std::string_view raw, std::string_view separator, int line) {
    // The backslash is looked for first: it marks a field that EncodeText did not store as a
    // number.
    if (raw.find('\\') == std::string_view::npos && ReadsAsNumber(raw, ".")) return Replace(raw, ".", separator);
    return Unescape(raw, line);
}

// --- record values -----------------------------------------------------------

// NumberToText's text with "." when it reads back to the same bits; otherwise
// the exact form: the sign, "x", the exponent field in 4 hexadecimal digits,
// ":", the significand (its integer bit included) in 16.
std::string WriteValue(Extended v) {
    // NumberToText writes the current separator, which the file must not depend on.
    const std::string shortText = Replace(NumberToText(v), DecimalSeparator(), ".");
    Extended back;
    if (ReadsAsNumber(shortText, ".", &back) && SameBits(back, v)) return shortText;
    char buf[32];
    // The sign is written apart, so it is masked out of the exponent field. In this form 1 would
    // be "x3fff:8000000000000000".
    std::snprintf(buf, sizeof buf, "%sx%04x:%016llx", v.SignBit() ? "-" : "", v.SignExponent() & 0x7FFFu,
                  static_cast<unsigned long long>(v.Significand()));
    return buf;
}

// Does not limit the length. ReadValue passes 4 and 16 digits, and 16 are the most that 64 bits
// hold.
bool ReadHex(std::string_view digits, std::uint64_t& out) {
    out = 0;
    for (const char c : digits) {
        const int d = HexValue(c);
        if (d < 0) return false;
        out = out * 16 + static_cast<unsigned>(d);
    }
    return true;
}

Extended ReadValue(std::string_view field, int line) {
    // Ends in FailAt and so does not return; the code after a refuse relies on that.
    const auto refuse = [&](const char* why) { FailAt(line, texts::Fill(why, {Quoted(field)})); };
    const bool negative = !field.empty() && field[0] == '-';
    const std::string_view unsigned_ = field.substr(negative ? 1 : 0);
    // The sign is taken off only to look for the "x"; a decimal number is parsed from the whole
    // field, its sign included.
    if (unsigned_.empty() || unsigned_[0] != 'x') {
        decimal::DecimalNumber number;
        Extended v;
        if (!decimal::ParseNumberText(field, ".", number)) refuse(texts::SceneNotANumber);
        if (!decimal::ToExtended(number, v)) refuse(texts::SceneOutOfRange);
        return v;
    }
    // x EEEE : MMMMMMMMMMMMMMMM
    std::uint64_t exponent = 0, significand = 0;
    // 22 is "x", 4 digits, ":" and 16 digits. The size is tested first, so that index 5 exists.
    if (unsigned_.size() != 22 || unsigned_[5] != ':' || !ReadHex(unsigned_.substr(1, 4), exponent) ||
        !ReadHex(unsigned_.substr(6), significand))
        refuse(texts::SceneNotANumber);
    // Four digits reach FFFF, but the exponent has 15 bits; the bit above them is the sign, which
    // only "-" may set.
    if (exponent > 0x7FFF) refuse(texts::SceneOutOfRange);
    // The shift drops the integer bit, so the fraction alone decides: 8000000000000000 becomes 0
    // and is infinite, C000000000000000 does not and is a NaN.
    if (exponent == 0x7FFF) refuse((significand << 1) == 0 ? texts::SceneInfinite : texts::SceneNaN);
    const Extended v =
        Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent), significand);
    if (!v.IsFinite()) refuse(texts::SceneNotANumber);  // an unnormal: the arithmetic takes none
    return v;
}

// --- reading ------------------------------------------------------------------

// Every byte UTF-8, and no control character but the tab and the line ends
// (LF, or CR LF).
void CheckCharacters(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const TChar c = CharAt(text, i);
        if (c.length == 0)
            FailAt(line, texts::Fill(texts::SceneNotUtf8, {HexDigits(static_cast<unsigned char>(text[i]), 2)}));
        // A CR counts as part of a line end only before an LF; alone it is refused as a control
        // character.
        const bool lineEnd = c.code == '\n' || (c.code == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (IsControl(c.code) && c.code != '\t' && !lineEnd)
            FailAt(line, texts::Fill(texts::SceneControlCharacter,
                              {HexDigits(static_cast<unsigned>(c.code), 4), HexDigits(static_cast<unsigned>(c.code), 2)}));
        // Only the LF counts, so that CR LF is one line and the number agrees with ReadScene's.
        if (c.code == '\n') ++line;
        i += c.length;
    }
}

// Gives at least one field, so fields[0] exists even without a tab, and empty fields are kept:
// "k0" and a tab give two. The views point into the line and need its text to stay alive.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    for (std::size_t tab; (tab = line.find('\t', pos)) != std::string_view::npos; pos = tab + 1)
        fields.push_back(line.substr(pos, tab - pos));
    fields.push_back(line.substr(pos));
    return fields;
}

// A line of any bytes as a message can show it: what is not UTF-8, and
// control characters, as U+FFFD.
std::string Printable(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        const TChar c = CharAt(line, i);
        if (c.length == 0 || IsControl(c.code))
            out += "\xEF\xBF\xBD";  // U+FFFD
        else
            out += line.substr(i, c.length);
        // Moves one byte past what is not UTF-8, so each such byte gets its own U+FFFD.
        i += std::max<std::size_t>(1, c.length);
    }
    return out;
}

// The first line, before anything else is looked at: another program's file
// is told as such, whatever bytes it holds.
void ReadHeader(std::string_view line) {
    const std::string expected = std::string(SceneFormatName) + ' ' + std::to_string(SceneVersion);
    const std::string prefix = std::string(SceneFormatName) + ' ';
    // Ends in FailAt, so the checks below go on only with a line that passed the ones before.
    const auto notAScene = [&] { FailAt(1, texts::Fill(texts::SceneNotAScene, {Quoted(Printable(line)), expected})); };
    if (line.substr(0, prefix.size()) != prefix) notAScene();
    const std::string_view version = line.substr(prefix.size());
    // Nine digits fit a long on every platform, so std::stol below cannot overflow. A leading zero
    // is refused, and with it version 0.
    if (version.empty() || version.size() > 9 || version[0] == '0' ||
        version.find_first_not_of("0123456789") != std::string_view::npos)
        notAScene();
    // A well-formed but higher version gets its own message, as it is a scene all the same.
    if (std::stol(std::string(version)) > SceneVersion)
        throw Exception(texts::Fill(texts::SceneNewerVersion, {version, std::to_string(SceneVersion)}));
}

// Builds one scene from its lines. Line is called for each in order, then Finish once, since it
// moves the scene out. The settings and particles may come in any order, but "end" must be the
// last line with content.
class TSceneReader {
public:
    // Keeps only a view, so the separator's string must outlive the reader.
    explicit TSceneReader(std::string_view separator) : separator_(separator) {}

    // One line after the first: after "end" only blank lines and comments.
    void Line(int line, std::string_view text) {
        // Kept for the helpers below, which report errors without being given the line number.
        line_ = line;
        if (text.empty() || text[0] == '#') return;  // blank lines and comments
        if (ended_) FailAt(line, texts::SceneAfterEnd);
        const std::vector<std::string_view> fields = Split(text);
        const std::string_view key = fields[0];
        if (key == KeyParticle) {
            // The count is checked before Particle, which indexes the fields without looking at
            // their number.
            Expect(fields, ParticleFields);
            Particle(fields);
        } else if (key == KeyEnd) {
            Expect(fields, 0);
            ended_ = true;
        } else if (key == KeyK0) {
            // Once comes before the value is read: it refuses a second "k0" line and makes sure
            // that fields[1] exists.
            Once(seenK0_, fields, 1);
            scene_.k0Text = Text(fields[1]);
        } else if (key == KeyDt) {
            Once(seenDt_, fields, 1);
            scene_.dtText = Text(fields[1]);
        } else if (key == KeyTrails) {
            Once(seenTrails_, fields, 1);
            scene_.trails = Flag(fields[1]);
        } else if (key == KeyAllowZero) {
            Once(seenAllowZero_, fields, 1);
            scene_.allowZero = Flag(fields[1]);
        } else {
            FailAt(line, texts::Fill(texts::SceneUnknownLine, {Quoted(key)}));
        }
    }

    TScene Finish() {
        // Without "end" the rest may have been lost, even if the lines so far were complete, so
        // this is checked before the missing settings.
        if (!ended_) throw Exception(texts::SceneCutOff);
        const std::pair<bool, std::string_view> lines[] = {
            {seenK0_, KeyK0}, {seenDt_, KeyDt}, {seenTrails_, KeyTrails}, {seenAllowZero_, KeyAllowZero}};
        for (const auto& [seen, key] : lines)
            if (!seen) throw Exception(texts::Fill(texts::SceneMissingLine, {key}));
        return std::move(scene_);
    }

private:
    void Expect(const std::vector<std::string_view>& fields, int values) const {
        // One more than the values, for the key in fields[0].
        if (fields.size() != static_cast<std::size_t>(values) + 1)
            FailAt(line_, texts::Fill(texts::SceneFieldCount,
                               {fields[0], Number(static_cast<std::size_t>(values)), Number(fields.size() - 1)}));
    }

    void Once(bool& seen, const std::vector<std::string_view>& fields, int values) const {
        if (seen) FailAt(line_, texts::Fill(texts::SceneRepeatedLine, {fields[0]}));
        Expect(fields, values);
        seen = true;
    }

    std::string Text(std::string_view raw) const {
        // A character takes at most 4 bytes in a field: one that takes more is
        // too long, and is not read as a number first.
        if (raw.size() > 4 * SceneMaxTextChars) TooLong(Unescape(raw, line_));
        std::string text = DecodeText(raw, separator_, line_);
        // Counted after decoding and in characters, so "\x85" is one and not four.
        if (CharCount(text).value_or(0) > SceneMaxTextChars) TooLong(text);
        return text;
    }

    [[noreturn]] void TooLong(const std::string& text) const {
        // The fallback to bytes only serves the message.
        const std::size_t count = CharCount(text).value_or(text.size());  // \x escapes keep it UTF-8
        FailAt(line_, texts::Fill(texts::SceneTextTooLong, {Number(SceneMaxTextChars), Number(count)}));
    }

    bool Flag(std::string_view raw) const {
        // Exact and in lower case: "On" is refused.
        if (raw != On && raw != Off) FailAt(line_, texts::Fill(texts::SceneNotOnOff, {Quoted(raw)}));
        return raw == On;
    }

    void Particle(const std::vector<std::string_view>& fields) {
        // Equality is enough, as particles are added one at a time.
        if (scene_.particles.size() == MaxParticles)
            FailAt(line_, texts::Fill(texts::SceneTooManyParticles, {Number(MaxParticles)}));
        TSceneParticle p;
        // After the key come the SheetColCount texts of the row, then the RecordCount values,
        // which is the order WriteScene writes them in.
        for (int c = 0; c < SheetColCount; ++c) p.row[c] = Text(fields[1 + c]);
        for (int k = 0; k < RecordCount; ++k)
            p.record.*RecordValues[k] = ReadValue(fields[1 + SheetColCount + k], line_);
        scene_.particles.push_back(std::move(p));
    }

    std::string_view separator_;
    TScene scene_;
    int line_ = 0;
    bool ended_ = false;
    bool seenK0_ = false, seenDt_ = false, seenTrails_ = false, seenAllowZero_ = false;
};

// --- checking before writing -------------------------------------------------

void CheckText(const std::string& text, const std::string& where) {
    // No count means that the text is not UTF-8, which is reported before the length.
    const std::optional<std::size_t> count = CharCount(text);
    if (!count) CannotWrite(texts::Fill(texts::SceneTextNotUtf8, {where}));
    if (*count > SceneMaxTextChars)
        CannotWrite(texts::Fill(texts::SceneTextTooLongAt, {where, Number(SceneMaxTextChars), Number(*count)}));
}

std::string ColumnName(int col) {
    if (col == colLabel) return texts::SceneLabelColumn;
    constexpr std::string_view kIdeographicSpace = "　";
    // HeaderTexts begins with the column colX, so the index is shifted; the label column has no
    // entry there and is answered above.
    std::string_view name = texts::HeaderTexts[col - colX];
    // One leading full-width space is taken off, so that the name reads well inside a message.
    if (name.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) name.remove_prefix(kIdeographicSpace.size());
    return std::string(name);
}

}  // namespace

// Holds the scene to the limits that ReadScene enforces: the number of particles, the length and
// encoding of the texts, and finite values. What passes is not refused for these reasons when it
// is read back.
void CheckScene(const TScene& scene) {
    if (scene.particles.size() > MaxParticles)
        CannotWrite(texts::Fill(texts::SceneTooManyParticles, {Number(MaxParticles)}));
    CheckText(scene.k0Text, std::string(KeyK0));
    CheckText(scene.dtText, std::string(KeyDt));
    for (std::size_t i = 0; i < scene.particles.size(); ++i) {
        const TSceneParticle& p = scene.particles[i];
        const auto where = [&](std::string_view what) {
            // Particles are counted from 1 in messages.
            return texts::Fill(texts::SceneWhereParticle, {Number(i + 1), what});
        };
        for (int c = 0; c < SheetColCount; ++c) CheckText(p.row[c], where(ColumnName(c)));
        // ReadValue refuses infinities and NaNs, so they must not get into a file.
        for (int k = 0; k < RecordCount; ++k)
            if (!(p.record.*RecordValues[k]).IsFinite())
                CannotWrite(texts::Fill(texts::SceneValueNotFinite, {where(RecordNames[k])}));
    }
}

// The check comes before the first byte of output, so a failure leaves no partial text. Lines end
// in LF only.
std::string WriteScene(const TScene& scene) {
    CheckScene(scene);
    const std::string& separator = DecimalSeparator();
    std::string out = std::string(SceneFormatName) + ' ' + std::to_string(SceneVersion) + '\n';
    const auto line = [&out](std::string_view key, std::string_view value) {
        out += key;
        out += '\t';
        out += value;
        out += '\n';
    };
    line(KeyK0, EncodeText(scene.k0Text, separator));
    line(KeyDt, EncodeText(scene.dtText, separator));
    line(KeyTrails, scene.trails ? On : Off);
    line(KeyAllowZero, scene.allowZero ? On : Off);
    for (const TSceneParticle& p : scene.particles) {
        out += KeyParticle;
        // Escape has turned tabs and line ends inside a text into escapes, so a tab here always
        // separates two fields.
        for (const std::string& text : p.row) out += '\t' + EncodeText(text, separator);
        for (const auto value : RecordValues) out += '\t' + WriteValue(p.record.*value);
        out += '\n';
    }
    // The mark by which the reader tells a complete scene from one that was cut off.
    out += KeyEnd;
    out += '\n';
    return out;
}

// Takes the size and not the text, so the limit can be tested before there is a text.
void CheckSceneSize(std::uint64_t bytes) {
    if (bytes > SceneMaxBytes)
        throw Exception(texts::Fill(texts::SceneTooLarge, {std::to_string(bytes), Number(SceneMaxBytes)}));
}

TScene ReadScene(std::string_view text) {
    // Comes first, so that nothing is scanned in a text that is too large.
    CheckSceneSize(text.size());
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
    TSceneReader reader(DecimalSeparator());
    int number = 0;
    // The <= gives an empty text one empty line, which ReadHeader then refuses. After a final LF
    // it gives one more empty line, which Line skips.
    for (std::size_t pos = 0; pos <= text.size();) {
        // find gives npos on a last line without an LF; min makes that the end of the text.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Only one CR is removed, the one of a CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (++number == 1) {
            ReadHeader(line);
            // Runs over the whole text once the header has matched and before any other line is
            // read, so that the reader works on UTF-8 only.
            CheckCharacters(text);
        } else {
            reader.Line(number, line);
        }
    }
    return reader.Finish();
}

// Takes the records from the global Particles and the texts from the sheet's rows, and keeps both
// as they stand, even where a text and its value differ. Nothing is checked here; WriteScene does
// that.
TScene CaptureScene(const std::string& k0, const std::string& dt, bool trails, bool allowZero, const TRows& rows) {
    TScene scene{k0, dt, trails, allowZero, {}};
    for (int i = 0; i < ParticleCount; ++i) {
        TSceneParticle p{Particles[i], {}};
        for (int c = 0; c < SheetColCount; ++c) p.row[c] = rows.Cells(c, ParticleRow(i));
        scene.particles.push_back(std::move(p));
    }
    return scene;
}

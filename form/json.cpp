/*
 * Turns JSON text into a tree of TJson values by recursive descent, then answers lookups on that
 * tree without throwing. Parse runs a TReader over the whole text: Document calls Value, Value
 * calls itself for members and elements, and they share one position, at_, which only moves
 * forward. The first syntax error ends the parse through Fail, with the byte offset in the
 * message. Afterwards a missing key or a value of another kind gives a shared null or empty value,
 * so lookups can be chained.
 */
#include "json.h"

#include <cstdlib>

#include "errors.h"

namespace {

// One null that lives as long as the program, so that operator[] can return a reference even where
// there is no member.
const TJson& NullValue() {
    static const TJson null;
    return null;
}

}  // namespace

// The size of the code point picks the number of bytes, and each byte after the first carries six
// bits. U+00E9 takes the second branch and gives C3 A9.
void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class TJson::TReader {
public:
    explicit TReader(std::string_view text) : text_(text) {}

    TJson Document() {
        TJson value = Value();
        Blanks();
        // Blanks may follow the value, anything else may not: "{} x" fails at offset 3.
        if (at_ != text_.size()) Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw Exception("JSON: " + std::string(what) + " at " + std::to_string(at_));
    }

    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' ||
                                      text_[at_] == '\t'))
            ++at_;
    }

    // Skips blanks even when the character then does not match, so at_ can move although the
    // result is false.
    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Take(c)) Fail("unexpected character");
    }

    // Skips no blanks itself. Value has done that and made sure at_ is inside the text.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    TJson Value() {
        Blanks();
        if (at_ >= text_.size()) Fail("missing value");
        TJson v;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            v.kind_ = TKind::Object;
            // The empty object is settled before the loop, which wants a key after each comma; a
            // trailing comma therefore fails as a missing string.
            if (Take('}')) return v;
            do {
                Blanks();
                std::string key = StringLiteral();
                Expect(':');
                // A key that occurs twice keeps its last value.
                v.object_[std::move(key)] = Value();
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++at_;
            v.kind_ = TKind::Array;
            if (Take(']')) return v;
            do v.array_.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            v.kind_ = TKind::String;
            v.string_ = StringLiteral();
        } else if (Word("true")) {
            v.kind_ = TKind::Bool;
            v.bool_ = true;
        } else if (Word("false")) {
            v.kind_ = TKind::Bool;
        } else if (Word("null")) {
        } else {
            // A number runs to the next delimiter or to the end of the text. The copy gives strtod
            // the terminating zero it needs.
            const std::string number(text_.substr(at_, text_.find_first_of(",]} \n\r\t", at_) - at_));
            char* end = nullptr;
            v.number_ = std::strtod(number.c_str(), &end);
            // strtod stops at the first character it cannot use, so "12px" leaves end at the "p"
            // and is refused.
            if (number.empty() || end != number.c_str() + number.size()) Fail("not a number");
            v.kind_ = TKind::Number;
            at_ += number.size();
        }
        return v;
    }

    std::string StringLiteral() {
        if (at_ >= text_.size() || text_[at_] != '"') Fail("missing string");
        ++at_;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop, and the check after it reports
            // the string as unterminated.
            if (at_ >= text_.size()) break;
            c = text_[at_++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (at_ + 4 > text_.size()) Fail("short \\u escape");
                const unsigned long code = std::strtoul(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16);
                at_ += 4;
                AppendUtf8(out, code);
                break;
            }
            // An escaped quote, backslash or slash stands for itself.
            default: out += c;
            }
        }
        if (at_ >= text_.size()) Fail("unterminated string");
        ++at_;
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

TJson TJson::Parse(std::string_view text) { return TReader(text).Document(); }

const std::string& TJson::String() const {
    static const std::string empty;
    return kind_ == TKind::String ? string_ : empty;
}

const std::vector<TJson>& TJson::Array() const {
    static const std::vector<TJson> empty;
    return kind_ == TKind::Array ? array_ : empty;
}

const TJson& TJson::operator[](const std::string& key) const {
    if (kind_ != TKind::Object) return NullValue();
    const auto it = object_.find(key);
    return it == object_.end() ? NullValue() : it->second;
}

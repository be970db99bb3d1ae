// A small reader for the JSON text of the window layout: objects, arrays,
// strings (UTF-8, with escapes; \u for the basic multilingual plane), numbers,
// true, false and null.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TJson {
public:
    enum class TKind { Null, Bool, Number, String, Array, Object };

    // Reads a whole text; throws Exception when it is not JSON.
    static TJson Parse(std::string_view text);

    TKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == TKind::Null; }

    // The value as the given kind, or the fallback when it is something else.
    bool Bool(bool fallback = false) const { return kind_ == TKind::Bool ? bool_ : fallback; }
    int Int(int fallback = 0) const { return kind_ == TKind::Number ? static_cast<int>(number_) : fallback; }
    const std::string& String() const;
    const std::vector<TJson>& Array() const;

    // A member of an object; a null value when there is none.
    const TJson& operator[](const std::string& key) const;

private:
    class TReader;

    TKind kind_ = TKind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<TJson> array_;
    std::map<std::string, TJson> object_;
};

// Appends the character with code point `c` to `out` in UTF-8.
void AppendUtf8(std::string& out, unsigned long c);

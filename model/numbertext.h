// Number text: how extended values are written to and read from the sheet and
// the two input fields. Independent of the process's C locale.
#pragma once

#include <string>
#include <string_view>

#include "extended.h"

// The decimal separator used for writing and reading, "." unless the window
// sets the one of the user's regional settings.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// General format with at most 15 significant digits: positional from 0.0001 up
// to below 1E15, scientific otherwise; zero and subnormals give "0". Never fails.
std::string NumberToText(Extended value);

// Reads a number text (blanks, sign, digits, separator, exponent) correctly
// rounded to extended. Refuses anything else, and values beyond the extended
// range, with EConvertError quoting the whole text.
Extended TextToNumber(std::string_view text);

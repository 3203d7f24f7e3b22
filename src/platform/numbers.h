#pragma once

#include <QString>
#include <optional>

namespace platform {

// Regional number conversions: the one place where the program turns texts into numbers
// and numbers into texts, always under the default QLocale (the system locale in the
// program; tests set it with QLocale::setDefault).
//
// Accepted text: optional blanks (spaces, tabs) around it, an optional "+" or "-", digits
// with at most one decimal mark (digits on at least one side of it), an optional exponent
// "E" or "e" with optional sign and digits. The decimal mark is the regional one, "." or
// ",", under any settings: a stored file may come from a machine with other settings, and
// the add-on reads it all the same. Not accepted: group separators ("1 000", and "1,000"
// is one), blanks inside, "inf", "nan", the empty text.
enum class NumberStatus { Ok, NotANumber, Overflow };

// The number test of the field checks: Overflow for a well-formed number beyond single
// precision (about 3.4E38 in magnitude), not NotANumber.
NumberStatus testSingle(const QString& text);

// The value of a text, or nullopt when it is not a number or lies beyond double precision.
// Values too small for a double become 0.
std::optional<double> toDouble(const QString& text);

// Number to text in the Windows general form: rounded to 15 significant digits, no
// trailing zeros, the regional decimal separator; exponent form ("1E+39", "1.5E-05",
// at least two exponent digits) when the decimal exponent of the rounded value is 15 or
// more or below -4, plain digits otherwise (1E+15 but 100000000000000; 0.0001 but 1E-05).
// -0 gives "0"; infinities and NaN give the empty text.
QString numberText(double value);

} // namespace platform

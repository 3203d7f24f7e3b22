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
// the add-on reads it all the same. Not accepted: group separators ("1 000", "1,000,000"),
// blanks inside, "inf", "nan", the empty text.
//
// The mark that is not the regional decimal mark is a decimal mark only where it cannot be
// the regional thousands separator: a text that reads as a whole number grouped by it (an
// optional sign, one to three digits that are not all zeros, the separator, exactly three
// digits: "1,600" or "-12,345" under English settings, "1.600" under German ones) is
// Ambiguous, with or without an exponent after it ("1,600E3" is 1.6E3 one way and 1600E3
// the other). "0,125", "1,5", "1,60" and "1,6000" read as decimals under every setting, and
// so does "1,600" under French settings, whose thousands separator is a space.
enum class NumberStatus { Ok, NotANumber, Overflow, Ambiguous };

// The number test of the field checks: Overflow for a well-formed number beyond single
// precision (about 3.4E38 in magnitude), not NotANumber.
NumberStatus testSingle(const QString& text);

// The value of a text, or nullopt when it is not a number, is ambiguous or lies beyond
// double precision. Values too small for a double become 0.
std::optional<double> toDouble(const QString& text);

// The two unambiguous spellings of an Ambiguous text, for the message that refuses it: the
// whole number without the separator ("1600"), and the decimal number with the regional
// decimal mark, trailing zeros of the group dropped ("1.6" under English settings, "1,6"
// under German ones); an exponent is kept on both. nullopt when the text is not Ambiguous.
struct GroupedReadings {
    QString whole;
    QString decimal;
};
std::optional<GroupedReadings> groupedReadings(const QString& text);

// Number to text in the Windows general form: rounded to 15 significant digits, no
// trailing zeros, the regional decimal separator; exponent form ("1E+39", "1.5E-05",
// at least two exponent digits) when the decimal exponent of the rounded value is 15 or
// more or below -4, plain digits otherwise (1E+15 but 100000000000000; 0.0001 but 1E-05).
// -0 gives "0"; infinities and NaN give the empty text.
QString numberText(double value);

} // namespace platform

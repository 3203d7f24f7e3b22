#include "platform/numbers.h"

#include <QLocale>

#include "platform/textfile.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {

struct Parsed {
    NumberStatus status = NumberStatus::NotANumber;
    double value = 0;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The mark, "." or ",", that the regional settings group thousands with while the other one
// is their decimal mark; a null character when they group with neither (a space under French
// settings).
QChar groupingMark(const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    if ((group == QLatin1String(".") || group == QLatin1String(",")) && group != locale.decimalPoint())
        return group[0];
    return QChar();
}

// The one parser behind every conversion: checks the form under the default locale, then
// converts a plain ASCII copy with from_chars, which ignores the C library's locale. Sets
// markAt to where the decimal mark is, -1 when there is none.
Parsed parse(const QString& text, qsizetype* markAt = nullptr)
{
    const qsizetype end = text.size();

    const QLocale locale;
    const QString separator = locale.decimalPoint();
    std::string ascii;
    qsizetype i = 0;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    int intDigits = 0;      // digits before the separator, leading zeros left out
    int leadingZeros = 0;   // zeros right after the separator before any other digit
    bool nonZero = false;
    int mantissaDigits = 0;
    for (; i < end && isDigit(text[i]); ++i, ++mantissaDigits) {
        nonZero = nonZero || text[i] != u'0';
        intDigits += nonZero ? 1 : 0;
        ascii += char(text[i].unicode());
    }
    const int wholeDigits = mantissaDigits;
    const bool wholeIsZero = !nonZero;
    // Either decimal mark, whatever the regional one: var.ini may come from a machine with
    // other settings, and the add-on reads both.
    qsizetype mark = 0;
    bool grouping = false; // the mark is the regional thousands separator
    if (markAt)
        *markAt = -1;
    if (i < end && text.mid(i, separator.size()) == separator) {
        mark = separator.size();
    } else if (i < end && (text[i] == u'.' || text[i] == u',')) {
        mark = 1;
        grouping = text[i] == groupingMark(locale);
    }
    if (mark > 0) {
        if (markAt)
            *markAt = i;
        i += mark;
        ascii += '.';
        for (; i < end && isDigit(text[i]); ++i, ++mantissaDigits) {
            if (!nonZero && text[i] == u'0')
                ++leadingZeros;
            nonZero = nonZero || text[i] != u'0';
            ascii += char(text[i].unicode());
        }
    }
    if (mantissaDigits == 0)
        return {};
    // A whole number grouped by the regional thousands separator, as those settings write
    // sixteen hundred: it must not be read as 1.6 behind the user's back. A first group of
    // zeros is never written before a separator, so "0,600" stays a decimal.
    const bool ambiguous = grouping && wholeDigits >= 1 && wholeDigits <= 3 && !wholeIsZero
                           && mantissaDigits - wholeDigits == 3;
    long long exponent = 0;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        const bool negativeExponent = i < end && text[i] == u'-';
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        const qsizetype digitsStart = i;
        for (; i < end && isDigit(text[i]); ++i) {
            ascii += char(text[i].unicode());
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1000000LL);
        }
        if (i == digitsStart)
            return {};
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return {};
    if (ambiguous)
        return {NumberStatus::Ambiguous, 0};

    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ptr != ascii.data() + ascii.size())
        return {};
    if (ec == std::errc::result_out_of_range) {
        // Decimal exponent of the first significant digit tells overflow from underflow.
        const long long magnitude = exponent + (intDigits > 0 ? intDigits - 1 : -(leadingZeros + 1));
        if (magnitude > 0)
            return {NumberStatus::Overflow, 0};
        return {NumberStatus::Ok, ascii[0] == '-' ? -0.0 : 0.0};
    }
    if (ec != std::errc())
        return {};
    return {NumberStatus::Ok, value};
}

} // namespace

NumberStatus testSingle(const QString& text)
{
    const Parsed parsed = parse(trimBlanks(text));
    // Values from here on round to infinity in single precision.
    static const double singleLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    if (parsed.status == NumberStatus::Ok && std::fabs(parsed.value) >= singleLimit)
        return NumberStatus::Overflow;
    return parsed.status;
}

std::optional<double> toDouble(const QString& text)
{
    const Parsed parsed = parse(trimBlanks(text));
    if (parsed.status != NumberStatus::Ok)
        return std::nullopt;
    return parsed.value;
}

std::optional<GroupedReadings> groupedReadings(const QString& given)
{
    const QString text = trimBlanks(given);
    qsizetype mark = -1;
    if (parse(text, &mark).status != NumberStatus::Ambiguous)
        return std::nullopt;
    // The group is the three digits after the mark; an exponent may follow it.
    QString group = text.mid(mark + 1, 3);
    while (group.size() > 1 && group.endsWith(u'0'))
        group.chop(1);
    const QString before = text.left(mark);
    const QString after = text.mid(mark + 4);
    return GroupedReadings{before + text.mid(mark + 1), before + QLocale().decimalPoint() + group + after};
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde±x": 15 significant digits, correctly rounded.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(scientific.substr(e + 1));

    const QString separator = QLocale().decimalPoint();
    QString text = negative ? QStringLiteral("-") : QString();
    if (exponent >= 15 || exponent < -4) {
        text += QChar(digits[0]);
        if (digits.size() > 1)
            text += separator + QString::fromLatin1(digits.substr(1));
        text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else if (exponent < 0) {
        text += u'0' + separator + QString(-exponent - 1, u'0') + QString::fromLatin1(digits);
    } else {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            text += QString::fromLatin1(digits) + QString(int(whole - digits.size()), u'0');
        } else {
            text += QString::fromLatin1(digits.substr(0, whole)) + separator
                    + QString::fromLatin1(digits.substr(whole));
        }
    }
    return text;
}

} // namespace platform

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

// The one parser behind every conversion: checks the form under the default locale, then
// converts a plain ASCII copy with from_chars, which ignores the C library's locale.
Parsed parse(const QString& given)
{
    const QString text = trimBlanks(given);
    const qsizetype end = text.size();

    const QString separator = QLocale().decimalPoint();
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
    // Either decimal mark, whatever the regional one: var.ini may come from a machine with
    // other settings, and the add-on reads both.
    qsizetype mark = 0;
    if (i < end && text.mid(i, separator.size()) == separator)
        mark = separator.size();
    else if (i < end && (text[i] == u'.' || text[i] == u','))
        mark = 1;
    if (mark > 0) {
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
    const Parsed parsed = parse(text);
    // Values from here on round to infinity in single precision.
    static const double singleLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    if (parsed.status == NumberStatus::Ok && std::fabs(parsed.value) >= singleLimit)
        return NumberStatus::Overflow;
    return parsed.status;
}

std::optional<double> toDouble(const QString& text)
{
    const Parsed parsed = parse(text);
    if (parsed.status != NumberStatus::Ok)
        return std::nullopt;
    return parsed.value;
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

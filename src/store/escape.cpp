/*
 * Doubles the backslashes of a path within a length limit and stores the result.
 */
#include "store/escape.h"

#include "store/settingsstore.h"

namespace store {

std::optional<QString> escapedPath(const QString& path)
{
    // Each backslash adds one character: C:\a\b has 6 characters, 2 of them backslashes, so its
    // result has 8.
    if (path.size() + path.count(u'\\') > MaxEscapedLength)
        return std::nullopt;
    QString escaped = path;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

bool EscapeBackslashes(const QString& path)
{
    const std::optional<QString> escaped = escapedPath(path);
    settings().set(Group::EscapedPath, key::EscapedPath, Value::fromText(escaped.value_or(QString())));
    return escaped.has_value();
}

} // namespace store

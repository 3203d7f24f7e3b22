#pragma once

#include <QString>
#include <optional>

namespace store {

// The longest escaped path the program hands to an LSP file.
inline constexpr qsizetype MaxEscapedLength = 32766;

// The path with every backslash doubled, for an AutoLISP string literal (n backslashes in
// a row become 2n; nothing else changes), or nullopt when the result would pass
// MaxEscapedLength characters. Save steps call it before writing anything to refuse such
// a text.
std::optional<QString> escapedPath(const QString& path);

// Stores escapedPath(path) into the EscapedPath field. Returns false, and stores the empty
// text, when the path is too long: the caller must then refuse to save.
bool EscapeBackslashes(const QString& path);

} // namespace store

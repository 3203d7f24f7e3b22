#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace platform {

// A name or path as the system gives it, as text, and back. The system's names are bytes,
// mostly UTF-8 but not always: each byte that is not part of valid UTF-8 becomes a code
// point of its own (U+DC80 to U+DCFF, halves of a pair that no valid text holds alone), so
// that a name read from the system goes back to it as the very same bytes. Any other text
// goes to the system as its UTF-8.
QString fromSystemBytes(QByteArrayView bytes);
QByteArray toSystemBytes(QStringView text);
// Whether the bytes are valid UTF-8 (no stray byte, no overlong form, no surrogate).
bool isValidUtf8(QByteArrayView bytes);

// The folder that holds pelvor.ini, without a trailing separator: WINDIR when it is set
// and not empty, otherwise $XDG_CONFIG_HOME/pelvor (or ~/.config/pelvor). The variables are
// taken as the system's bytes (fromSystemBytes).
QString GetWindowsDir();

// Turns a path text joined with "\" (the form the program builds and shows) into a native
// path: every "\" becomes "/", and runs of separators inside the text collapse to one
// (an empty user name gives "dir\\var.ini", which still means dir/var.ini). As on Windows,
// letter case does not matter: an existing file or folder whose name differs only in case
// is the one named.
// A text that names no local file here gives nullopt: the empty text, a text beginning
// with two separators (a network path) or with a drive letter such as "C:". Such a text is
// a file that does not exist; it must never land somewhere else.
std::optional<QString> nativePath(const QString& pathText);
// Whether the path text names a local file at all (nativePath gives nullopt when it does not).
bool namesLocalFile(const QString& pathText);

// A path text as messages show it, with one kind of separator: a text that holds a "/" (a
// native folder given in a settings file, joined with "\" by the program) shows "/"
// throughout; any other text stays as it is. A byte of a name that is no text shows as
// U+FFFD.
QString messagePath(const QString& pathText);
// Another path named in the same message as the path text beside, shown with the separator
// that one is shown with: a message never mixes "\\" and "/".
QString messagePath(const QString& text, const QString& beside);

} // namespace platform

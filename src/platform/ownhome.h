#pragma once

#include <QByteArray>

namespace platform {

// Whether path (the system's bytes) names, from the root, an existing folder that belongs to
// the running (effective) user. Links are followed, as the system follows them.
bool isOwnFolder(const QByteArray& path);

// The running user's own home, as the system's bytes: $HOME when it is a folder of that
// user's own, else the home the password database gives that user, on the same test; empty
// when neither is. An administrator's program run with a user's environment (sudo keeping
// $HOME) must put nothing of its own in that user's home, and a home that is not there must
// never be made.
QByteArray ownHome();
// Test hook: the home the password database gives the running user (empty: the database's).
void setPasswordDatabaseHome(const QByteArray& home);

// Points the toolkit's user settings, where its file dialog keeps what it remembers between
// runs, into the running user's own home: $XDG_CONFIG_HOME when $HOME is that home and the
// variable names a folder of the user's own, else .config in that home when it is the user's
// own folder or not there yet; where there is none, at a place where nothing can be made, so
// that they are neither read nor written. Follows the environment as it is when called; a
// settings object already open keeps its file.
void placeToolkitSettings();

} // namespace platform

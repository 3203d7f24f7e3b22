#pragma once

#include <QString>

namespace legends {

// One line of a language catalogue: characters 1 to 4 (padded with blanks) and the text
// from character 6, cut to 255 characters. The key is kept but never consulted.
struct LegendRecord {
    QString Key;
    QString LegendText;
};

// Loads <folder>PelVORMsg_<x_lang>.txt (a "\" is added to the folder when missing).
// Returns the number of lines; on any failure (missing or unreadable file, empty file, a
// language code that is not a plain name of letters and digits) it asks the user, under
// "MainModule", whether to debug; No leaves one blank record and returns -1, Yes ends the
// program (platform::quitProgram) and returns -1. The previous catalogue is dropped first.
int LoadLegends(const QString& folder);

// The text of line n (from 1), blanks at both ends removed. Any other n asks the user
// under "MainModule"; No gives the empty text, Yes ends the program and gives the empty text.
QString GetLegends(int n);

// The folder of the installation's catalogues: InstallDir, "\Lang\".
QString catalogueFolder();

// The file that holds the catalogue of a language: <folder>PelVORMsg_<code>.txt, a "\"
// added to the folder when missing.
QString catalogueFile(const QString& folder, const QString& code);

// The highest legend number a window asks for.
constexpr int HighestLegendShown = 2150;

// Loads the catalogue of the given language in place of the current one, only when its file
// can be read and holds every legend a window shows: a missing, unreadable or empty file, one
// cut short (fewer than HighestLegendShown lines), one that is no text (a NUL byte), or a
// code that is no plain name leaves the current catalogue as it was. Asks nothing. Returns
// the number of lines, or -1.
int ReplaceLegends(const QString& folder, const QString& code);

// The number of records in the catalogue (0 before the first load, 1 after a failed one).
int legendCount();

} // namespace legends

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/textfile.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Private-profile files (pelvor.ini, var.ini) with the Windows rules, not QSettings:
// section and key names match without regard to case; only the first section of a name
// and the first key of a name in it count; a key line splits at its first "=" and both
// sides are trimmed of blanks (space, tab and vertical tab; blanks before "[" do not stop a
// section line); a NUL character ends the name or value it stands in, as it does for the
// callers of the Windows functions; one pair of matching surrounding quotes (" or ') is
// stripped from a value on reading; lines starting with ";" are comments; CR LF, LF and CR
// all end a line; a value read is cut to 254 characters. Files are cp1252, except a file
// that begins with the UTF-16LE byte-order mark (FF FE): it is read, and written, in UTF-16LE.

// The value of section/key in the file's bytes; empty when missing.
QString readProfileValue(const QByteArray& file, const QString& section, const QString& key);
// The values of several keys of one section, in the order of the keys, from one reading of
// the file: a long var.ini is parsed once for a whole section, not once a key.
QStringList readProfileValues(const QByteArray& file, const QString& section, const QStringList& keys);

// A profile file read once for many look-ups. The sections named at construction are found
// together in one scan of the bytes (a section asked for later costs a scan of its own);
// each look-up then reads the lines of its one section, and builds texts only for the keys
// asked for, so a large file costs little more than its bytes.
class ProfileFile {
public:
    ProfileFile();
    explicit ProfileFile(QByteArray bytes, const QStringList& sections = {});
    ~ProfileFile();
    ProfileFile(ProfileFile&&) noexcept;
    ProfileFile& operator=(ProfileFile&&) noexcept;

    const QByteArray& bytes() const;
    // As readProfileValues.
    QStringList values(const QString& section, const QStringList& keys) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// GetPrivateProfileString with a 255-character buffer and the empty default: a missing
// file, a path text naming no local file, a missing section or key all give the empty text.
QString readProfileString(const QString& section, const QString& key, const QString& pathText);

// WritePrivateProfileString on the bytes of a file, in place: every byte outside the one
// replaced or inserted line stays. An existing key keeps the file's own spelling of the
// section and key and its line is rewritten as key=value CR LF; a new key goes right after
// the section's last key line; a new section is appended as [section] CR LF key=value CR LF
// (CR LF first when the file does not end with a line end). The value is written as given,
// in the file's own encoding. Precondition: profileWriteProblem() accepts section, key and
// value; otherwise the file is returned unchanged (nothing is ever written as "?").
QByteArray applyProfileWrite(const QByteArray& file, const QString& section, const QString& key,
                             const QString& value);

struct ProfileWrite {
    QString section;
    QString key;
    QString value;
};

// Every write in order, with the same result as applyProfileWrite one write after the
// other, in one pass: each section is found once, its new keys spliced in together, and the
// bytes between the edits copied as they are. The file is returned unchanged when
// profileWriteProblem rejects any of the writes.
QByteArray applyProfileWrites(const QByteArray& file, const QList<ProfileWrite>& writes);

// The same result as the old file's ranges that stay and the new lines between them, for a
// save that writes the parts straight to the new file: a large file is never copied whole.
struct ProfileEdit {
    QByteArray old;   // the file the writes went into
    QByteArray added; // every new line, in order
    // When set, the old file's ranges are ranges of this open file, unchanged since it was
    // read, and old holds nothing: a large file that did not change is not read again.
    int oldFile = -1;
    struct Piece {
        bool added;       // from added, or else from the old file
        qsizetype begin;
        qsizetype size;
    };
    std::vector<Piece> pieces; // in file order, none empty

    QList<FilePart> parts() const;
    qsizetype size() const;
    // Of an edit held in memory (oldFile not set):
    QByteArray joined() const;
    std::optional<char> lastByte() const;
    void keep(qsizetype begin, qsizetype size);
    void add(const QByteArray& bytes);
};
ProfileEdit editProfile(const QByteArray& file, const QList<ProfileWrite>& writes);

// Why a write cannot go into a profile file (a reason in the program's language naming the
// key and the character or limit), or the empty text when it can: an empty section or key, a
// character cp1252 cannot hold, a line end or NUL in any of the three texts (it would add
// lines to the file or cut the text), "]" in the section or "=" in the key, a value longer
// than the 254 characters a read gives back.
QString profileWriteProblem(const ProfileWrite& write);

// Everything writeProfileStrings checks before it writes, without writing.
bool checkProfileWrites(const QString& pathText, const QList<ProfileWrite>& writes, QString* error);

// Refuses, naming it as damaged, a UTF-16 file (one that begins with the mark) whose byte
// count is odd: lines added after its last byte would be one byte off its characters, and
// could not be read back. Any other file, or none, passes.
bool checkWholeUnits(const QString& pathText, const FileToReplace& file, QString* error);

// Reads the file (a missing file is empty), applies every write in order in memory and
// replaces the file in one step (see replaceFile). Refused with nothing written: any write
// profileWriteProblem rejects, a path text naming no local file, a missing folder, a
// read-only file, an unreadable file, a damaged UTF-16 file. On failure returns false and
// sets error (when given) to a message in the program's language naming the file and the
// reason.
bool writeProfileStrings(const QString& pathText, const QList<ProfileWrite>& writes, QString* error);

// A profile file as it is on disk now, read and scanned once for as long as it does not
// change: a run that loads several sections of var.ini reads and scans it once. Only the
// sections named at construction are kept (a large file is scanned as it is read, through
// a small buffer), so only they can be looked up in what read returns. A change is
// seen through the file's identity, size and times; a file changed so recently that a
// second change could share its time stamp is read again and compared.
class ProfileFileCache {
public:
    explicit ProfileFileCache(QStringList sections);
    ~ProfileFileCache();

    // The file at the path text (an empty file when it is missing or names no local file).
    // A file that is there but cannot be read (not a regular file, no right to read it) is
    // read as empty too; problem, when given, is then set to a message naming the file and
    // why, and emptied otherwise.
    const ProfileFile& read(const QString& pathText, QString* problem = nullptr);
    // Drops what was read.
    void clear();
    // The writes applied to the open file, as editProfile would apply them to its bytes,
    // without reading it again: when it is the file last read here, unchanged since (the
    // same identity, size and times, and read when it had not changed for a while), and every
    // write goes into a section kept here (one the file lacks goes after its last byte).
    // nullopt otherwise: the caller scans the file again (editOpenProfile).
    std::optional<ProfileEdit> editAsRead(const QString& pathText, const FileToReplace& file,
                                          const QList<ProfileWrite>& writes) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The writes applied to the open file, as editProfile would apply them to its bytes, read
// once more through a small buffer: only the sections written are kept in memory, and the
// rest of the file is left to be copied from file to file. nullopt when the file is not
// there, cannot be read, or is UTF-16: the caller reads it whole.
std::optional<ProfileEdit> editOpenProfile(const FileToReplace& file, const QList<ProfileWrite>& writes);

// Test hook: from now on ProfileFileCache sees file times cut to whole steps of the given
// number of seconds, as a file system that keeps coarse times gives them (FAT keeps two), so
// that two changes in a row can share a stamp. Zero ends the simulation. Tests only.
void simulateCoarseFileTimes(int seconds);

} // namespace platform

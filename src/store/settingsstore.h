#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// One field of the store: nothing, a text read from a file or given as a default, a 16-bit
// integer default or a double default. A value read from a file is always text.
class Value {
public:
    enum class Kind { Nothing, Text, Integer, Decimal };

    Value() = default;
    static Value fromText(const QString& text);
    static Value fromInteger(qint16 number);
    static Value fromDecimal(double number);

    Kind kind() const { return m_kind; }
    bool isNothing() const { return m_kind == Kind::Nothing; }

    // As a window shows it: nothing is the empty text, an integer its digits, a decimal
    // platform::numberText (regional separator), a text itself.
    QString text() const;
    // As a number: nothing is 0, a text is converted under the regional settings (nullopt
    // when it is not a number), an integer or decimal is its value.
    std::optional<double> number() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    Kind m_kind = Kind::Nothing;
    QString m_text;
    double m_number = 0;
};

// The groups in the order the store declares them. The legend catalogue lives in legends.
enum class Group { InstallInfo, EscapedPath, VarGene, VarArm, VarTreil, VarTosk, VarRipa, VarPrefa, VarMetal };

// Field names of the InstallInfo and EscapedPath groups.
namespace key {
inline const QString InstallDir = QStringLiteral("InstallDir");
inline const QString VariablesDir = QStringLiteral("VariablesDir");
inline const QString CurrentUser = QStringLiteral("CurrentUser");
inline const QString PelvorVersion = QStringLiteral("PelvorVersion");
inline const QString AcadVersion = QStringLiteral("AcadVersion");
inline const QString AcadSerial = QStringLiteral("AcadSerial");
inline const QString EscapedPath = QStringLiteral("EscapedPath");
} // namespace key

// The process-wide settings values. Every group has a fixed list of fields, named by their
// keys exactly as the tables spell them, in field order; every field starts as nothing.
class SettingsStore {
public:
    SettingsStore();

    // The fields of a group, in field order.
    const QStringList& keys(Group group) const;
    bool has(Group group, const QString& key) const;

    // Nothing for a key the group does not declare.
    const Value& value(Group group, const QString& key) const;
    // Shorthand for value(group, key).text().
    QString text(Group group, const QString& key) const;
    // Writing a key the group does not declare is a programming error: it is ignored with
    // a warning and returns false.
    bool set(Group group, const QString& key, const Value& value);

    // Every field back to nothing (tests).
    void clear();

private:
    struct GroupData {
        QStringList keys;
        QList<Value> values;
    };
    GroupData m_groups[int(Group::VarMetal) + 1];
};

SettingsStore& settings();

// The general settings' key for the program's language code ("FRA", "ENG", ...): it names
// the legend catalogue and the language of the program's own messages.
inline constexpr char LanguageKey[] = "x_lang";
// The language code stored now.
QString language();
// Stores a language code chosen by the user and brings the program along: see followLanguage.
void setLanguage(const QString& code);
// Brings the program's own messages and the toolkit's texts (file dialog, Yes/No) into step
// with the stored language. Storing the code does not do it by itself: call it wherever the
// language is read or chosen.
void followLanguage();

// The per-user folder as a path text: VariablesDir, "\", CurrentUser, "\". With an empty
// CurrentUser it holds two separators in a row, which still names the VariablesDir folder.
QString perUserFolder();
// Whether pelvor.ini names the root of the user folders. Without it the per-user folder text
// begins with a lone separator and would name a folder at the root of the file system, which
// the program never reads nor writes: var.ini then counts as missing and saving is refused.
bool userFolderKnown();

// perUserFolder() followed by "var.ini".
QString varIniPath();

} // namespace store

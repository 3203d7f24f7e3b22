/*
 * Keeps the program's settings in memory in one store per process, where a field is found by its
 * group and key. Each group has a list of keys and a list of values of equal length, and a key's
 * index in the first is its value's index in the second. The constructor fixes the keys; later
 * calls change only values. The free functions at the end read the store that settings() returns
 * to derive the language and the per-user paths.
 */
#include "store/settingsstore.h"

#include "platform/messages.h"

#include "platform/numbers.h"
#include "store/loaders.h"

#include <QDebug>

#include <algorithm>

namespace store {

Value Value::fromText(const QString& text)
{
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = text;
    return v;
}

Value Value::fromInteger(qint16 number)
{
    Value v;
    v.m_kind = Kind::Integer;
    v.m_number = number;
    return v;
}

Value Value::fromDecimal(double number)
{
    Value v;
    v.m_kind = Kind::Decimal;
    v.m_number = number;
    return v;
}

QString Value::text() const
{
    switch (m_kind) {
    case Kind::Nothing:
        return QString();
    case Kind::Text:
        return m_text;
    case Kind::Integer:
        return QString::number(qint16(m_number));
    case Kind::Decimal:
        return platform::numberText(m_number);
    }
    return QString();
}

std::optional<double> Value::number() const
{
    if (m_kind == Kind::Text)
        return platform::toDouble(m_text);
    // Nothing ends up here too and gives 0, because m_number keeps its initial 0 unless a number
    // factory sets it.
    return m_number;
}

// The kind counts as well as the content: fromInteger(5), fromDecimal(5) and fromText("5") are
// three unequal values.
bool operator==(const Value& a, const Value& b)
{
    return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_number == b.m_number;
}

namespace {

QStringList fieldOrder(Group group)
{
    switch (group) {
    case Group::InstallInfo:
        return {key::InstallDir, key::VariablesDir, key::CurrentUser,
                key::PelvorVersion, key::AcadVersion, key::AcadSerial};
    case Group::EscapedPath:
        return {key::EscapedPath};
    default:
        break;
    }
    std::vector<const KeyDef*> defs;
    for (const KeyDef& def : keyTable(group))
        defs.push_back(&def);
    // The order keys() reports comes from each definition's field, whatever order the table lists
    // them in.
    std::sort(defs.begin(), defs.end(), [](const KeyDef* a, const KeyDef* b) { return a->field < b->field; });
    QStringList keys;
    for (const KeyDef* def : defs)
        keys.append(def->key);
    return keys;
}

} // namespace

SettingsStore::SettingsStore()
{
    for (int g = 0; g <= int(Group::VarMetal); ++g) {
        m_groups[g].keys = fieldOrder(Group(g));
        // One value per key, so that an index found in keys is also valid in values.
        m_groups[g].values.resize(m_groups[g].keys.size());
    }
}

const QStringList& SettingsStore::keys(Group group) const
{
    return m_groups[int(group)].keys;
}

bool SettingsStore::has(Group group, const QString& key) const
{
    return m_groups[int(group)].keys.contains(key);
}

const Value& SettingsStore::value(Group group, const QString& key) const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const Value nothing;
    const GroupData& data = m_groups[int(group)];
    const qsizetype index = data.keys.indexOf(key);
    return index < 0 ? nothing : data.values[index];
}

QString SettingsStore::text(Group group, const QString& key) const
{
    return value(group, key).text();
}

bool SettingsStore::set(Group group, const QString& key, const Value& value)
{
    GroupData& data = m_groups[int(group)];
    const qsizetype index = data.keys.indexOf(key);
    if (index < 0) {
        qWarning() << "settings: no field" << key << "in group" << int(group);
        return false;
    }
    data.values[index] = value;
    return true;
}

void SettingsStore::clear()
{
    for (GroupData& data : m_groups)
        std::fill(data.values.begin(), data.values.end(), Value());
    followLanguage();
}

SettingsStore& settings()
{
    static SettingsStore store;
    return store;
}

QString language()
{
    return settings().text(Group::VarGene, QLatin1String(LanguageKey));
}

void setLanguage(const QString& code)
{
    // Stored first, because followLanguage takes the code from the store and not from an argument.
    settings().set(Group::VarGene, QLatin1String(LanguageKey), Value::fromText(code));
    followLanguage();
}

void followLanguage()
{
    platform::setProgramLanguage(language());
}

QString perUserFolder()
{
    const SettingsStore& s = settings();
    return s.text(Group::InstallInfo, key::VariablesDir) + u'\\' + s.text(Group::InstallInfo, key::CurrentUser) + u'\\';
}

bool userFolderKnown()
{
    return !settings().text(Group::InstallInfo, key::VariablesDir).isEmpty();
}

QString varIniPath()
{
    return perUserFolder() + QStringLiteral("var.ini");
}

} // namespace store

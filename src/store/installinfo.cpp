/*
 * Reads six texts from pelvor.ini in the Windows folder and stores them in the InstallInfo group,
 * where the var.ini loader later finds InstallDir for its Path_barre default.
 */
#include "store/installinfo.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "store/settingsstore.h"

namespace store {

QString pelvorIniPath()
{
    return platform::GetWindowsDir() + QStringLiteral("\\pelvor.ini");
}

void LoadInstallIni()
{
    struct InstallKey {
        const char* section;
        const char* name;
        // A reference, so the key constant it names must outlive the static table.
        const QString& field;
    };
    // clang-format off
    static const InstallKey keys[] = {
        {"Chemins", "Pelvor",            key::InstallDir},
        {"Chemins", "Variables",         key::VariablesDir},
        {"Users",   "actuel",            key::CurrentUser},
        {"VPelvor", "No_version_pelvor", key::PelvorVersion},
        {"VPelvor", "No_version_acad",   key::AcadVersion},
        {"VPelvor", "No_serie_acad",     key::AcadSerial},
    };
    // clang-format on
    QString unreadable;
    // An unreadable file becomes empty bytes, so the loop below still runs and no value of an
    // earlier load stays.
    const platform::ProfileFile file(platform::readFileBytes(pelvorIniPath(), &unreadable).value_or(QByteArray()),
                                     {QStringLiteral("Chemins"), QStringLiteral("Users"), QStringLiteral("VPelvor")});
    platform::tellUnreadable(unreadable);
    for (const InstallKey& k : keys) {
        // One name is asked for, so the first text is the whole answer.
        QString text = file.values(QLatin1String(k.section), {QLatin1String(k.name)}).constFirst();
        if (k.field == key::CurrentUser && text == QLatin1String("Default"))
            text.clear();
        settings().set(Group::InstallInfo, k.field, Value::fromText(text));
    }
}

} // namespace store

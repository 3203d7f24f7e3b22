#include "pages/template/savestep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "forms/form.h"
#include "pages/template/lists.h"
#include "lsp/lspwriter.h"
#include "pages/template/pickers.h"
#include "platform/prompter.h"
#include "store/installinfo.h"
#include "store/settingsstore.h"

namespace page {
namespace {

QString textOf(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

bool isChosen(const forms::Form& form, const SaveRow& row)
{
    const QString name = QString::fromLatin1(row.control);
    if (const QWidget* control = form.control(name)) {
        if (auto* option = qobject_cast<const QRadioButton*>(control))
            return option->isChecked();
        if (auto* box = qobject_cast<const QCheckBox*>(control))
            return box->isChecked() == (QLatin1String(row.code) == QLatin1String("1"));
        return false;
    }
    return isPairChosen(form, name);
}

} // namespace

SavePlan planSave(const forms::Form& form, const SaveTable& table)
{
    using store::Group;
    const store::SettingsStore& settings = store::settings();
    SavePlan plan;
    lsp::SaveFiles& files = plan.files;
    const QString section = QLatin1String(table.section);
    const auto write = [&](const QString& key, const QString& value) { files.iniWrites.append({section, key, value}); };
    files.lspPath = settings.text(Group::InstallInfo, store::key::VariablesDir) + QLatin1Char('\\')
                   + settings.text(Group::InstallInfo, store::key::CurrentUser) + QLatin1String(table.lspFile);
    files.iniPath = store::varIniPath();
    if (!store::userFolderKnown()) {
        plan.refusal = QStringLiteral("Le dossier des réglages des utilisateurs n'est pas indiqué dans « %1 » "
                                      "([Chemins] Variables).").arg(store::pelvorIniPath());
        return plan;
    }

    for (const SaveRow& row : table.rows) {
        const QString key = QLatin1String(row.key);
        const QString closer = QString::fromUtf8(row.closer);
        const QWidget* control = form.control(QString::fromLatin1(row.control));
        switch (row.form) {
        case ValueForm::Bare: {
            const QString text = textOf(control);
            const auto number = lsp::numberLiteral(text);
            if (!number) {
                plan.refusal = QStringLiteral("Le réglage « %1 » ne contient pas un nombre : « %2 ».").arg(key, text);
                return plan;
            }
            files.lspLines.append(lsp::settingLine(key, *number, closer));
            write(key, text);
            break;
        }
        case ValueForm::Quoted:
            files.lspLines.append(lsp::settingLine(key, lsp::stringLiteral(textOf(control)), closer));
            write(key, textOf(control));
            break;
        case ValueForm::Path: {
            const auto literal = lsp::pathLiteral(textOf(control));
            if (!literal) {
                plan.refusal = QStringLiteral("Le chemin du réglage « %1 » est trop long.").arg(key);
                return plan;
            }
            files.lspLines.append(lsp::settingLine(key, *literal, closer));
            write(key, textOf(control));
            break;
        }
        case ValueForm::Member:
        case ValueForm::QuotedMember:
            if (isChosen(form, row)) {
                const QString code = QLatin1String(row.code);
                const QString value = row.form == ValueForm::QuotedMember ? lsp::stringLiteral(code) : code;
                files.lspLines.append(lsp::settingLine(key, value, closer));
                write(key, code);
            }
            break;
        case ValueForm::List: {
            QStringList entries = listEntries(qobject_cast<const QComboBox*>(control));
            if (entries.isEmpty())
                entries << QStringLiteral("Aucun");
            files.lspLines.append(closer);
            files.lspLines.append(lsp::listLine(key, entries));
            write(key, entries.join(QLatin1Char(';')));
            break;
        }
        }
    }
    return plan;
}

bool saveSettings(const forms::Form& form, const SaveTable& table)
{
    const SavePlan plan = planSave(form, table);
    QString error = plan.refusal;
    if (error.isEmpty() && lsp::writeSaveFiles(plan.files, &error))
        return true;
    platform::prompter().information(QStringLiteral("Enregistrement impossible"),
                                     error + QStringLiteral("\nRien n'a été enregistré."));
    return false;
}

} // namespace page

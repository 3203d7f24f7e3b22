#include "forms/look.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include "platform/messages.h"

namespace forms {

namespace {

// The toolkit's translation for a language code of the program: French when none is set
// yet, the catalogue's language where the toolkit has it, English otherwise.
QString toolkitLanguage(const QString& code)
{
    static const QHash<QString, QString> languages{
        {QStringLiteral("FRA"), QStringLiteral("fr")},
        {QStringLiteral("DEU"), QStringLiteral("de")},
        {QStringLiteral("ITA"), QStringLiteral("it")},
    };
    return code.isEmpty() ? QStringLiteral("fr") : languages.value(code.toUpper());
}

void translateToolkit(const QString& code)
{
    static QTranslator* translator = nullptr;
    static QString loaded;
    const QString language = toolkitLanguage(code);
    if (!translator) {
        translator = new QTranslator(QCoreApplication::instance());
    } else if (language == loaded) {
        return;
    }
    QCoreApplication::removeTranslator(translator);
    loaded = language;
    if (!language.isEmpty()
        && translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace

void prepareEnvironment()
{
    // 150 % is drawn at 150 %, not rounded to 100 % or 200 %.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void applyLook(QApplication& app)
{
    // Fusion looks the same on every desktop, so the designed sizes fit everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // The windows were drawn for an 8 point sans serif at 96 dpi: 11 pixels, logical ones, so
    // that the text grows with the window on a scaled desktop.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    app.setFont(font);
    platform::setLanguageHandler(translateToolkit);
    translateToolkit(platform::programLanguage());
}

} // namespace forms

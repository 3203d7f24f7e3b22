#include "forms/look.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>
#include <fontconfig/fontconfig.h>
#include <system_error>

#include "platform/messages.h"
#include "platform/ownhome.h"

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

// The language the toolkit's texts should speak; loaded only once something shows them.
struct ToolkitTexts {
    bool asked = false;  // the program has a language for them
    bool needed = false; // something that shows them may be on the screen
    QString wanted;
    QString loaded;
    QTranslator* translator = nullptr;
};

ToolkitTexts& toolkitTexts()
{
    static ToolkitTexts texts;
    return texts;
}

void loadToolkitTexts()
{
    ToolkitTexts& texts = toolkitTexts();
    if (!texts.asked || !texts.needed)
        return;
    if (!texts.translator) {
        texts.translator = new QTranslator(QCoreApplication::instance());
    } else if (texts.wanted == texts.loaded) {
        return;
    }
    QCoreApplication::removeTranslator(texts.translator);
    texts.loaded = texts.wanted;
    if (!texts.wanted.isEmpty()
        && texts.translator->load(QStringLiteral("qtbase_") + texts.wanted, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts.translator);
}

void translateToolkit(const QString& code)
{
    ToolkitTexts& texts = toolkitTexts();
    texts.asked = true;
    texts.wanted = toolkitLanguage(code);
    loadToolkitTexts();
}

} // namespace

FontConfigReader::FontConfigReader()
{
    // The font configuration keeps its caches in the home ($XDG_CACHE_HOME, ~/.cache or
    // ~/.fontconfig) when it finds a font folder it has none for, making every folder missing on
    // the way, the home included. It may use the home only when the environment's home, and the
    // cache folder it names, are the running user's own; otherwise the system's configuration,
    // fonts and caches serve alone. Before anything reads the configuration.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!platform::isOwnFolder(qgetenv("HOME")) || (!cache.isEmpty() && !platform::isOwnFolder(cache)))
        FcConfigEnableHome(FcFalse);
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads it itself, when it first needs it.
    }
}

FontConfigReader::~FontConfigReader()
{
    wait();
}

void FontConfigReader::wait()
{
    // The toolkit reading it at the same time would not wait: it would read it a second time.
    if (m_thread.joinable())
        m_thread.join();
}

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

void useToolkitTexts()
{
    toolkitTexts().needed = true;
    loadToolkitTexts();
}

} // namespace forms

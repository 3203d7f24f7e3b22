/*
 * Opens the "VMetal" settings page in a running session, drives it through its widgets and reads
 * what OK leaves behind: a LISP file under Variables/demo and the variables ini. A test gives
 * open() its own ini text where stored values matter; the saving tests then click cmdOK, assert
 * that the program ended and only then read the files. The first test compares both files with
 * golden copies, the other saving tests look for expected lines.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "pages/metal/metal.h"
#include "pages/template/fromtables.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using metal::CMetalForm;

const char* const kLayerNames[] = {"Text2", "Text3", "Text4"}; // hidden while one single layer is used

class MetalPage : public uitest::AppSession {
protected:
    CMetalForm* open(const QString& varIni = QString()) { return openPage<CMetalForm>("VMetal", varIni); }
    // Only unloads the windows and lets pending events run; the caller still has to call open()
    // for the next page.
    void reopen() { shell::unloadAll(); uitest::settle(); }
    void TearDown() override
    {
        // The default locale belongs to the whole process, so a test that switches to French would
        // otherwise change how later tests run.
        QLocale::setDefault(m_regional);
        uitest::AppSession::TearDown();
    }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_MET.LSP"); }

    static QString text(CMetalForm* page, const char* name) { return page->get<QLineEdit>(name)->text(); }
    static bool singleLayer(CMetalForm* page) { return page->get<QCheckBox>("Check1")->isChecked(); }
    static bool layerNamesShown(CMetalForm* page, bool shown)
    {
        // Holds only when the three fields agree with the wanted state: with shown false, one
        // visible field is enough for a false result.
        bool all = true;
        for (const char* name : kLayerNames)
            all = all && page->control(name)->isVisible() == shown;
        return all;
    }
    static void typeAndLeave(CMetalForm* page, const char* name, const QString& typed)
    {
        uitest::typeAndLeave(page, page->get<QLineEdit>(name), typed);
    }

private:
    // Copies the default locale when the fixture is built, before a test body can change it.
    QLocale m_regional;
};

TEST_F(MetalPage, OpensWithTheDefaultsAndSavesThemByteForByte)
{
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Métal"));
    EXPECT_EQ(page->get<QAbstractButton>("Command1")->text(), QStringLiteral("Choisir"));
    EXPECT_TRUE(singleLayer(page));
    EXPECT_TRUE(layerNamesShown(page, false));
    // Text1 to Text4 are layer names, Text5 to Text8 colours and Text9 to Text12 line types, so i
    // = 4 compares Text5 with "6".
    const char* const shown[] = {"Metal_coupe", "Metal_axes", "Metal_vu", "Metal_cache", "6", "1", "3", "7",
                                 "Continuous", "Axes", "Continuous", "Cache"};
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = "Text" + QByteArray::number(i + 1);
        EXPECT_EQ(text(page, name.constData()), QString::fromLatin1(shown[i])) << name.constData();
    }
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_EQ(written.count("\r\n"), lines);
    golden::expectEqual(written, "metal", "defaults.lsp");
    golden::expectEqual(install.read(install.varIni()), "metal", "defaults_var.ini");
}

struct LayerModeCase {
    const char* stored;
    bool singleLayer;
    const char* savedLine;
};

// The value counts, not its spelling: 00 is zero and gives one layer per element, while 2 and even
// abc give the single layer. Saving reduces each to 0 or 1 in both files.
TEST_F(MetalPage, TheStoredLayerModeChecksTheBoxAndIsSavedAsZeroOrOne)
{
    // clang-format off
    const LayerModeCase cases[] = {
        {"xm_typ_layer=0", false, "(setq xm_typ_layer 0) ;Type de dessin du métal - une couche par élément\r\n"},
        {"xm_typ_layer=00", false, "(setq xm_typ_layer 0) ;Type de dessin du métal - une couche par élément\r\n"},
        {"xm_typ_layer=2", true, "(setq xm_typ_layer 1) ;Type de dessin du métal - une couche unique\r\n"},
        {"xm_typ_layer=abc", true, "(setq xm_typ_layer 1) ;Type de dessin du métal - une couche unique\r\n"},
    };
    // clang-format on
    for (const LayerModeCase& c : cases) {
        auto* page = open(QStringLiteral("[Var_metal]\n") + QLatin1String(c.stored) + QLatin1Char('\n'));
        ASSERT_TRUE(page) << c.stored;
        EXPECT_EQ(singleLayer(page), c.singleLayer) << c.stored;
        EXPECT_TRUE(layerNamesShown(page, !c.singleLayer)) << c.stored;
        uitest::click(page, "cmdOK");
        ASSERT_TRUE(programEnd.ended()) << c.stored;
        const QByteArray written = install.read(lsp());
        // The literal is UTF-8 in this source and the file is Latin-1, so é shrinks from two bytes
        // to one before comparing; startsWith also pins the line to the top of the file.
        EXPECT_TRUE(written.startsWith(QString::fromUtf8(c.savedLine).toLatin1())) << c.stored;
        EXPECT_TRUE(install.read(install.varIni()).contains(c.singleLayer ? "xm_typ_layer=1\r\n" : "xm_typ_layer=0\r\n"))
            << c.stored;
        reopen();
    }
}

TEST_F(MetalPage, HiddenLayerNamesKeepTheirTextsAndAreSaved)
{
    auto* page = open(QStringLiteral("[Var_metal]\nxm_typ_layer=0\nxm_lay_axes=AXES\nxm_lay_vu=VU\nxm_lay_cach=\"CACHE\"\n"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(layerNamesShown(page, true));
    page->get<QLineEdit>("Text3")->setText(QStringLiteral("Vu 2"));
    uitest::click(page, "Check1");
    EXPECT_TRUE(singleLayer(page));
    EXPECT_TRUE(layerNamesShown(page, false));
    EXPECT_FALSE(page->control("Text1")->isHidden()) << "the outline's layer stays";
    uitest::click(page, "Check1");
    EXPECT_TRUE(layerNamesShown(page, true));
    EXPECT_EQ(text(page, "Text3"), QStringLiteral("Vu 2"));
    // Starting from mode 0, the third click leaves the single layer on, so the save below happens
    // while the names are hidden.
    uitest::click(page, "Check1");

    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq xm_lay_axes \"AXES\") ;Nom de la couche de l'axe\r\n"));
    EXPECT_TRUE(written.contains("(setq xm_lay_vu \"Vu 2\") ;"));
    // The ini text had quotes around CACHE; loading drops them, so LISP shows one pair only and
    // the saved ini has none.
    EXPECT_TRUE(written.contains("(setq xm_lay_cach \"CACHE\") ;"));
    const QByteArray ini = install.read(install.varIni());
    for (const char* key : {"xm_typ_layer=1\r\n", "xm_lay_axes=AXES\r\n", "xm_lay_vu=Vu 2\r\n", "xm_lay_cach=CACHE\r\n"})
        EXPECT_TRUE(ini.contains(key)) << key;
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(MetalPage, ADecimalColourIsSavedAsAnAutoLispNumberAndAsTyped)
{
    // Set before the page opens; the comma typed below is the French decimal sign, which becomes a
    // point in the LISP number and stays a comma in the ini.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* page = open();
    ASSERT_TRUE(page);
    typeAndLeave(page, "Text5", QStringLiteral("2,5"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(install.read(lsp()).contains(QStringLiteral("(setq xm_co_metal 2.5) ;Couleur de la couche du profilé\r\n").toLatin1()));
    EXPECT_TRUE(install.read(install.varIni()).contains("xm_co_metal=2,5\r\n"));
}

TEST_F(MetalPage, TabKeyMovesRowByRow)
{
    auto* page = open(QStringLiteral("[Var_metal]\nxm_typ_layer=0\n"));
    ASSERT_TRUE(page);
    page->get<QWidget>("CmdCancel")->setFocus();
    const QStringList order = fromtables::tabRound(*page);
    // Row by row: a row's layer, colour and line type, then the next row.
    const auto at = [&](const char* name) { return order.indexOf(QLatin1String(name)); };
    // indexOf gives -1 for a missing name, so the leading 0 <= and the rising chain also prove
    // that the four fields are present.
    EXPECT_TRUE(0 <= at("Text1") && at("Text1") < at("Text5") && at("Text5") < at("Text9") && at("Text9") < at("Text2"))
        << qPrintable(order.join(QLatin1Char(' ')));
    QStringList visited{uitest::focusName()};
    while (visited.size() < order.size()) {
        uitest::tab(page);
        visited << uitest::focusName();
    }
    EXPECT_EQ(visited, order);
}

} // namespace

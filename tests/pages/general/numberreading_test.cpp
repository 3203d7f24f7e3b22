#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include "pages/general/general.h"
#include "support/ui/appsession.h"

// A number is read the way the user's regional settings read it, or not at all: a whole
// number grouped by the regional thousands separator ("1,600" under English settings) is
// sixteen hundred to the user, so it is neither taken as 1.6 nor as 1600 but refused, by the
// field check and by OK alike, with both ways of writing it. The frame length of the general
// page (cadre_userx, 1600 by default) is the field tried.

namespace {

using general::CGeneralForm;

enum class Outcome { Number, Ambiguous, NotANumber };

struct Reading {
    const char* locale;
    const char* typed;
    Outcome outcome;
    const char* literal; // Number: the LSP literal; Ambiguous: the whole number proposed
    const char* decimal; // Ambiguous: the decimal number proposed
    bool english = false; // the program speaks English (x_lang=ENG) rather than French
};

// clang-format off
const Reading kReadings[] = {
    {"en_US", "1,600",     Outcome::Ambiguous,  "1600",   "1.6"},
    {"en_US", "1,600",     Outcome::Ambiguous,  "1600",   "1.6", true},
    {"en_US", "-12,345",   Outcome::Ambiguous,  "-12345", "-12.345"},
    {"en_US", "1,600E3",   Outcome::Ambiguous,  "1600E3", "1.6E3"},
    {"en_US", "1,5",       Outcome::Number,     "1.5",    nullptr},
    {"en_US", "0,125",     Outcome::Number,     "0.125",  nullptr},
    {"en_US", "0,600",     Outcome::Number,     "0.600",  nullptr},   // a lone 0 is no group
    {"en_US", "1,60",      Outcome::Number,     "1.60",   nullptr},
    {"en_US", "1,6000",    Outcome::Number,     "1.6000", nullptr},
    {"en_US", "1600",      Outcome::Number,     "1600",   nullptr},
    {"en_US", "1.600",     Outcome::Number,     "1.600",  nullptr},
    {"en_US", "1,600,000", Outcome::NotANumber, nullptr,  nullptr},
    {"fr_FR", "1,600",     Outcome::Number,     "1.600",  nullptr},   // French groups with a space
    {"fr_FR", "1.600",     Outcome::Number,     "1.600",  nullptr},
    {"fr_FR", "0.8",       Outcome::Number,     "0.8",    nullptr},
    {"de_DE", "1.600",     Outcome::Ambiguous,  "1600",   "1,6"},
    {"de_DE", "1.600",     Outcome::Ambiguous,  "1600",   "1,6", true},
    {"de_DE", "1,600",     Outcome::Number,     "1.600",  nullptr},
    {"de_DE", "0.125",     Outcome::Number,     "0.125",  nullptr},
};
// clang-format on

void PrintTo(const Reading& reading, std::ostream* out)
{
    *out << reading.locale << " \"" << reading.typed << '"' << (reading.english ? " ENG" : "");
}

std::string caseName(const ::testing::TestParamInfo<Reading>& info)
{
    std::string name = std::string(info.param.locale) + "_";
    for (const char* c = info.param.typed; *c; ++c) {
        switch (*c) {
        case ',': name += 'c'; break;
        case '.': name += 'p'; break;
        case '-': name += 'm'; break;
        default: name += *c;
        }
    }
    return info.param.english ? name + "_ENG" : name;
}

class NumberReading : public uitest::AppSession, public ::testing::WithParamInterface<Reading> {
protected:
    void TearDown() override
    {
        QLocale::setDefault(m_regional);
        uitest::AppSession::TearDown();
    }

    // The page opened under the case's regional settings and language, var.ini holding
    // cadre_userx when a stored value is given.
    CGeneralForm* open(const char* stored = nullptr)
    {
        const Reading& c = GetParam();
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        QString varIni = QStringLiteral("[Var_gene]\n");
        if (c.english)
            varIni += QStringLiteral("x_lang=ENG\n");
        if (stored)
            varIni += QStringLiteral("cadre_userx=%1\n").arg(QLatin1String(stored));
        return openPage<CGeneralForm>("VGene", varIni);
    }

    static QLineEdit* frameLength(CGeneralForm* page) { return page->get<QLineEdit>("Val1"); }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_GENE.LSP"); }
    QString lang() const { return QLatin1String(GetParam().english ? "ENG" : "FRA"); }

    // How a refusal ends that names the frame length and proposes both readings.
    QString twoWays() const
    {
        const Reading& c = GetParam();
        const QString text = GetParam().english
                                 ? QStringLiteral("(cadre_userx) “%1” can be read two ways: write %2 without the "
                                                  "thousands separator, or %3 for a decimal number.")
                                 : QStringLiteral("(cadre_userx) « %1 » se lit de deux façons : écrivez %2 sans "
                                                  "séparateur de milliers, ou %3 pour un nombre décimal.");
        return text.arg(QLatin1String(c.typed), QLatin1String(c.literal), QLatin1String(c.decimal));
    }

    // OK saved the page, the LSP file holding the literal and var.ini the text as it was.
    void expectSaved(const char* literal, const char* iniText)
    {
        ASSERT_TRUE(programEnd.ended());
        EXPECT_TRUE(install.read(lsp()).contains(QByteArray("(setq cadre_userx ") + literal + ") ;Longueur du cadre users\r\n"))
            << install.read(lsp()).constData();
        EXPECT_TRUE(install.read(install.varIni()).contains(QByteArray("cadre_userx=") + iniText + "\r\n"));
    }

private:
    QLocale m_regional;
};

// Typed into the field and left with Tab: a number passes as typed, a text that reads two
// ways or is no number keeps the focus with a message, and OK then saves nothing.
TEST_P(NumberReading, ThroughTheFieldCheck)
{
    const Reading& c = GetParam();
    auto* page = open();
    ASSERT_TRUE(page);
    uitest::typeAndLeave(page, frameLength(page), QLatin1String(c.typed));
    EXPECT_EQ(frameLength(page)->text(), QLatin1String(c.typed));

    if (c.outcome == Outcome::Number) {
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_NE(uitest::focusName(), QStringLiteral("Val1"));
        uitest::click(page, "cmdOK");
        expectSaved(c.literal, c.typed);
        EXPECT_TRUE(prompter.messages().isEmpty());
        return;
    }
    ASSERT_EQ(prompter.messages().size(), 1);
    const auto& message = prompter.messages()[0];
    EXPECT_EQ(message.title, install.legend(lang(), 791));
    if (c.outcome == Outcome::Ambiguous) {
        EXPECT_TRUE(message.text.endsWith(twoWays())) << qPrintable(message.text);
    } else {
        EXPECT_EQ(message.text, install.legend(lang(), 790));
    }
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Val1"));

    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    EXPECT_EQ(prompter.messages().size(), 2) << "the click on OK ran the field check again";
}

// Stored in var.ini, as a machine with other settings may have written it: shown as it is,
// and OK saves a number or refuses the text naming the field, where the user mends it.
TEST_P(NumberReading, ThroughOk)
{
    const Reading& c = GetParam();
    auto* page = open(c.typed);
    ASSERT_TRUE(page);
    EXPECT_EQ(frameLength(page)->text(), QLatin1String(c.typed)) << "shown as stored, without a word";
    EXPECT_TRUE(prompter.messages().isEmpty());

    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    if (c.outcome == Outcome::Number) {
        expectSaved(c.literal, c.typed);
        EXPECT_TRUE(prompter.messages().isEmpty());
        return;
    }
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString refusal = prompter.messages()[0].text;
    EXPECT_TRUE(refusal.contains(QLatin1String("(cadre_userx)"))) << qPrintable(refusal);
    if (c.outcome == Outcome::Ambiguous) {
        EXPECT_TRUE(refusal.contains(twoWays())) << qPrintable(refusal);
    }
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Val1"));
    if (c.outcome != Outcome::Ambiguous)
        return;

    // Written the whole way proposed, it saves (the field drops a minus sign, as it always does).
    QString whole = QLatin1String(c.literal);
    if (whole.startsWith(u'-'))
        whole.remove(0, 1);
    uitest::typeAndLeave(page, frameLength(page), whole);
    uitest::click(page, "cmdOK");
    expectSaved(whole.toLatin1().constData(), whole.toLatin1().constData());
    EXPECT_EQ(prompter.messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(UnderEachRegionalSetting, NumberReading, ::testing::ValuesIn(kReadings), caseName);

} // namespace

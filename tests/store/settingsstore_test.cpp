/*
 * Covers the settings store without reading a file: how a Value shows and converts, where the keys
 * of a group stand, how fields are set and read, and how the per-user folder is joined from two of
 * them. The last test follows the language setting from the store to the texts platform::say
 * picks. The store and the default locale are shared by the whole program, so tests put back what
 * they change, through CleanStore, ScopedLocale or a call to clear().
 */
#include "store/settingsstore.h"
#include "platform/messages.h"
#include "store/loaders.h"

#include "support/core/coresupport.h"

#include <gtest/gtest.h>

using namespace store;
using testsupport::CleanStore;
using testsupport::ScopedLocale;

TEST(Value, ShowsAndConvertsEachKind)
{
    struct Case {
        const char* name;
        Value value;
        const char* point; // text under a point locale
        const char* comma; // text under a comma locale
        // Nothing counts as 0, while empty text, like a word, has no number. Text is shown as it
        // was stored in both locales, and "2.5" and "2,5" both convert to 2.5 in either one; the
        // locale changes just how a decimal is shown, 0.7 or 0,7.
        std::optional<double> pointNumber;
        std::optional<double> commaNumber;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing",        Value(),                       "",      "",      0,       0},
        {"integer",        Value::fromInteger(860),       "860",   "860",   860,     860},
        {"negative",       Value::fromInteger(-32768),    "-32768","-32768",-32768,  -32768},
        {"decimal",        Value::fromDecimal(0.7),       "0.7",   "0,7",   0.7,     0.7},
        {"text number",    Value::fromText("0"),          "0",     "0",     0,       0},
        {"text point",     Value::fromText("2.5"),        "2.5",   "2.5",   2.5,     2.5},
        {"text comma",     Value::fromText("2,5"),        "2,5",   "2,5",   2.5,     2.5},
        {"text word",      Value::fromText("ARMINF"),     "ARMINF","ARMINF",std::nullopt, std::nullopt},
        {"empty text",     Value::fromText(""),           "",      "",      std::nullopt, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner blocks end one locale before the next is set, so each object restores the
            // right one.
            ScopedLocale locale("en_US");
            EXPECT_EQ(c.value.text(), c.point);
            EXPECT_EQ(c.value.number(), c.pointNumber);
        }
        {
            ScopedLocale locale("fr_FR");
            EXPECT_EQ(c.value.text(), c.comma);
            EXPECT_EQ(c.value.number(), c.commaNumber);
        }
    }
}

TEST(Value, KindsAreDistinct)
{
    EXPECT_TRUE(Value().isNothing());
    EXPECT_FALSE(Value::fromText("").isNothing());
    // Equality takes in the kind: 5 as text, as integer and as decimal are three different Values.
    // Tests elsewhere rely on this to tell a default from a text read.
    EXPECT_NE(Value::fromText("5"), Value::fromInteger(5));
    EXPECT_NE(Value::fromInteger(5), Value::fromDecimal(5));
    EXPECT_NE(Value(), Value::fromText(""));
    EXPECT_EQ(Value::fromDecimal(1.5), Value::fromDecimal(1.5));
}

TEST(SettingsStore, DeclaresGroupsInFieldOrder)
{
    const SettingsStore& s = settings();
    EXPECT_EQ(s.keys(Group::InstallInfo),
              (QStringList{"InstallDir", "VariablesDir", "CurrentUser", "PelvorVersion", "AcadVersion", "AcadSerial"}));
    EXPECT_EQ(s.keys(Group::EscapedPath), QStringList{"EscapedPath"});

    struct Case {
        Group group;
        // Samples written by hand, independent of the table's own numbers, so renumbering a key in
        // the table shows up here. Field numbers start at 1, list positions at 0.
        QList<std::pair<int, const char*>> fields; // field number, key
    };
    // clang-format off
    const Case cases[] = {
        {Group::VarGene,  {{1, "cadre_usery"}, {45, "x_style_txt15"}, {46, "osmocfg1"}, {47, "osmocfg2"},
                           {48, "x_style_cot"}, {66, "Path_Win5"}, {67, "Path_Win6"}}},
        {Group::VarArm,   {{1, "Path_barre"}, {11, "arond_arm"}, {12, "x_ded_enrob"}, {13, "sor_rem_lst"},
                           {15, "x_ent_rect"}, {65, "x_nom_logo"}}},
        {Group::VarTreil, {{1, "layere"}, {7, "cotat_tr"}}},
        {Group::VarTosk,  {{1, "ep_poly_tosk"}, {14, "xm_la_ac"}}},
        {Group::VarRipa,  {{12, "bloc_ty_ri"}, {13, "lst_comm_r"}}},
        {Group::VarPrefa, {{14, "bloc_ty_pf"}, {15, "lst_comm_f"}, {16, "xf_lay_prefa"}}},
        {Group::VarMetal, {{1, "xm_typ_layer"}, {2, "xm_lay_axes"}, {4, "xm_tl_axes"}, {5, "xm_lay_metal"},
                           {7, "xm_tl_metal"}, {13, "xm_tl_cach"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        // Every key of the table at its field number, and nothing else.
        const QStringList& keys = s.keys(c.group);
        const std::vector<KeyDef>& table = keyTable(c.group);
        // ASSERT, because the sample loop below indexes the list with [] and needs it to have its
        // full length.
        ASSERT_EQ(keys.size(), qsizetype(table.size()));
        // value() gives an empty text for a position outside the list, so a bad field number fails
        // the comparison instead of reading past the end.
        for (const KeyDef& def : table)
            EXPECT_EQ(keys.value(def.field - 1), def.key) << "field " << def.field;
        for (const auto& [field, key] : c.fields)
            EXPECT_EQ(keys[field - 1], key) << "field " << field;
    }
}

TEST(SettingsStore, SetsAndReadsFieldsByKey)
{
    CleanStore clean;
    SettingsStore& s = settings();
    // A declared key that was never set reads as nothing.
    EXPECT_TRUE(s.value(Group::VarArm, "laye").isNothing());
    EXPECT_TRUE(s.set(Group::VarArm, "laye", Value::fromText("Sup")));
    EXPECT_EQ(s.text(Group::VarArm, "laye"), "Sup");
    // Keys are spelled as the tables spell them, and belong to one group.
    EXPECT_FALSE(s.set(Group::VarArm, "LAYE", Value::fromText("x")));
    // "laye" is a key of VarArm, so setting it in VarGene is refused with false and stores
    // nothing.
    EXPECT_FALSE(s.set(Group::VarGene, "laye", Value::fromText("x")));
    EXPECT_FALSE(s.has(Group::VarArm, "LAYE"));
    EXPECT_TRUE(s.value(Group::VarArm, "LAYE").isNothing());
    EXPECT_TRUE(s.value(Group::VarGene, "laye").isNothing());
    s.clear();
    EXPECT_TRUE(s.value(Group::VarArm, "laye").isNothing());
}

TEST(SettingsStore, PerUserFolder)
{
    CleanStore clean;
    struct Case {
        const char* variables;
        const char* user;
        // Empty parts do not drop their separators: variables + "\" + user + "\" gives two
        // backslashes when both are empty.
        const char* folder;
    };
    // clang-format off
    const Case cases[] = {
        {"D:\\Pelvor\\Var", "jean",    "D:\\Pelvor\\Var\\jean\\"},
        {"D:\\Pelvor\\Var", "",        "D:\\Pelvor\\Var\\\\"},
        {"",                "",        "\\\\"},
    };
    // clang-format on
    for (const Case& c : cases) {
        settings().set(Group::InstallInfo, key::VariablesDir, Value::fromText(c.variables));
        settings().set(Group::InstallInfo, key::CurrentUser, Value::fromText(c.user));
        EXPECT_EQ(perUserFolder(), c.folder);
        EXPECT_EQ(varIniPath(), QString::fromLatin1(c.folder) + "var.ini");
    }
}

namespace {

TEST(ProgramLanguage, OwnMessagesFollowTheStoredLanguage)
{
    store::SettingsStore& settings = store::settings();
    const char* const french = "Enregistrement impossible";
    const char* const english = "Cannot save";
    const struct {
        const char* code;
        // French is chosen for "FRA" in either case tried and for an empty code; another code,
        // such as "DEU", gives English.
        const char* expected;
    } cases[] = {{"ENG", english}, {"FRA", french}, {"DEU", english}, {"fra", french}, {"", french}};
    for (const auto& c : cases) {
        store::setLanguage(QLatin1String(c.code));
        EXPECT_EQ(platform::say(french, english), QString::fromUtf8(c.expected)) << c.code;
    }
    // Storing a value is only that: the program follows a language read from var.ini when
    // start-up asks it to.
    settings.set(store::Group::VarGene, QLatin1String(store::LanguageKey), store::Value::fromText(QStringLiteral("ENG")));
    EXPECT_EQ(platform::say(french, english), QString::fromUtf8(french));
    store::followLanguage();
    EXPECT_EQ(platform::say(french, english), QString::fromUtf8(english));
    // Clearing brings French back without a call to followLanguage, which also keeps English from
    // leaking into later tests.
    settings.clear();
    EXPECT_EQ(platform::say(french, english), QString::fromUtf8(french));
}

} // namespace

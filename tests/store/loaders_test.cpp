/*
 * Checks the seven section loaders, which copy one section of var.ini into one group of the
 * settings store. The path of var.ini comes from VariablesDir and CurrentUser in the InstallInfo
 * group, so those are set first, either directly by the fixture or by loading a pelvor.ini. A test
 * then writes the file, calls a loader and compares the stored Values, kind included, with the
 * text read or with the default from the key table. The last test looks at the key tables alone.
 */
#include "store/loaders.h"

#include "store/installinfo.h"
#include "support/core/coresupport.h"

#include <gtest/gtest.h>

using namespace store;
using testsupport::CleanStore;
using testsupport::TempFolder;

namespace {

constexpr Group SectionGroups[] = {Group::VarGene,  Group::VarArm,   Group::VarTreil, Group::VarTosk,
                                   Group::VarRipa,  Group::VarPrefa, Group::VarMetal};

// Maps a group to its loader so that tests can loop over SectionGroups. FAIL() returns from the
// function it stands in, which is why this one must be void.
void load(Group group)
{
    switch (group) {
    case Group::VarGene: LoadVarGene(); break;
    case Group::VarArm: LoadVarArm(); break;
    case Group::VarTreil: LoadVarTreil(); break;
    case Group::VarTosk: LoadVarTosk(); break;
    case Group::VarRipa: LoadVarRipa(); break;
    case Group::VarPrefa: LoadVarPrefa(); break;
    case Group::VarMetal: LoadVarMetal(); break;
    default: FAIL() << "not a section group";
    }
}

class Loaders : public ::testing::Test {
protected:
    CleanStore clean;
    TempFolder variables;
    // Must come after clean and variables: emptying the store later would wipe the two InstallInfo
    // values this call sets, and the call needs the folder's path. It also creates the "user"
    // subfolder that writeVarIni writes into.
    QString varIni = testsupport::useVariablesIn(variables);

    void writeVarIni(const QByteArray& bytes) { variables.write("user/var.ini", bytes); }
    const Value& field(Group group, const char* key) { return settings().value(group, QString::fromLatin1(key)); }
};

} // namespace

TEST_F(Loaders, MissingFileGivesEveryDefault)
{
    // Set before the loads because the default of Path_barre is built from it: "D:\Pelvor" gives
    // "D:\Pelvor\Barres" below.
    settings().set(Group::InstallInfo, key::InstallDir, Value::fromText("D:\\Pelvor"));
    for (const Group group : SectionGroups) {
        load(group);
        for (const KeyDef& def : keyTable(group)) {
            SCOPED_TRACE(def.key.toStdString());
            EXPECT_EQ(settings().value(group, def.key), defaultValue(def));
        }
    }
    // clang-format off
    const struct { Group group; const char* key; Value value; } spots[] = {
        {Group::VarGene,  "x_lang",         Value::fromText("FRA")},
        {Group::VarGene,  "cadre_layer",    Value::fromText("CADRE1")},
        {Group::VarGene,  "Path_Win5",      Value::fromText("")},
        {Group::VarGene,  "x_tel_bureau",   Value::fromText(QString::fromUtf8("No de téléphone"))},
        {Group::VarArm,   "enrob_arm",      Value::fromDecimal(2.5)},
        {Group::VarArm,   "Path_barre",     Value::fromText("D:\\Pelvor\\Barres")},
        {Group::VarTreil, "ch_artec",       Value::fromText("5")},
        {Group::VarTreil, "rec_min_trans",  Value::fromInteger(30)},
        {Group::VarTreil, "cotat_tr",       Value::fromInteger(1)},
        {Group::VarTosk,  "ep_poly_tosk",   Value::fromDecimal(1.5)},
        {Group::VarTosk,  "xm_la_fl",       Value::fromInteger(4)},
        {Group::VarRipa,  "bloc_ty_ri",     Value()},
        {Group::VarPrefa, "bloc_ty_pf",     Value()},
        {Group::VarPrefa, "xf_lay_prefa",   Value()},
        {Group::VarMetal, "xm_tl_cach",     Value::fromText("Cache")},
    };
    // clang-format on
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.key);
        // These values are spelled out because the loop above takes its expectation from the key
        // table itself, so a wrong default there would pass it. Value() marks keys without a
        // default, which stay nothing rather than empty text.
        EXPECT_EQ(field(spot.group, spot.key), spot.value);
    }
    EXPECT_FALSE(variables.exists("user/var.ini"));
}

TEST_F(Loaders, StoreTheTextReadOrTheDefault)
{
    // Nine characters repeated 40 times make 360. The cut at 254 keeps 28 whole items (252
    // characters) and the "At" of the next one.
    const QByteArray longList = QByteArray("Attentes;").repeated(40);
    // clang-format off
    const struct {
        const char* name;
        Group group;
        QByteArray file;
        const char* key;
        // A value read from the file is stored as text even where the default is an integer, so
        // "0" becomes text "0" and not the number. An empty or blank value counts as missing and
        // gives the default, or nothing where the key has none. Section and key names match in any
        // case.
        Value value;
    } cases[] = {
        {"text read",              Group::VarArm,   "[Var_arm]\r\nlaye=Sup\r\n",          "laye",         Value::fromText("Sup")},
        {"empty value",            Group::VarArm,   "[Var_arm]\r\nepai_dalle=\r\n",       "epai_dalle",   Value::fromInteger(20)},
        {"blank value",            Group::VarArm,   "[Var_arm]\r\nepai_dalle= \t\r\n",    "epai_dalle",   Value::fromInteger(20)},
        {"zero stays text",        Group::VarArm,   "[Var_arm]\r\nepai_dalle=0\r\n",      "epai_dalle",   Value::fromText("0")},
        {"word stays",             Group::VarArm,   "[Var_arm]\r\nepai_dalle=abc\r\n",    "epai_dalle",   Value::fromText("abc")},
        {"section as saved",       Group::VarArm,   "[Var_Arm]\r\nlaye=Sup\r\n",          "laye",         Value::fromText("Sup")},
        {"key in other case",      Group::VarGene,  "[VAR_GENE]\r\nx_style_NIV=ROMANS\r\n", "X_style_niv", Value::fromText("ROMANS")},
        {"other section ignored",  Group::VarArm,   "[Var_gene]\r\nlaye=Sup\r\n",         "laye",         Value::fromText("Inf")},
        {"cp1252 text",            Group::VarRipa,  "[Var_ripa]\r\nlst_comm_r=Ext\xE9rieur\r\n", "lst_comm_r", Value::fromText(QString::fromUtf8("Extérieur"))},
        {"no default, missing",    Group::VarRipa,  "[Var_ripa]\r\n",                     "bloc_ty_ri",   Value()},
        {"no default, empty",      Group::VarPrefa, "[Var_prefa]\r\nbloc_ty_pf=\r\n",     "bloc_ty_pf",   Value()},
        {"no default, read",       Group::VarPrefa, "[Var_prefa]\r\nbloc_ty_pf=B1\r\n",   "bloc_ty_pf",   Value::fromText("B1")},
        {"saved choice read back", Group::VarPrefa, "[Var_Prefa]\r\nchoi_mod_num_f=1\r\n", "choi_mod_num_f", Value::fromText("1")},
        {"plan name read back",    Group::VarPrefa, "[Var_Prefa]\r\nxf_lay_prefa=PLAN\r\n", "xf_lay_prefa", Value::fromText("PLAN")},
        {"long list cut",          Group::VarRipa,  "[Var_ripa]\r\nlst_comm_r=" + longList + "\r\n", "lst_comm_r",
                                   Value::fromText(QString::fromLatin1(longList.left(254)))},
        {"read order irrelevant",  Group::VarMetal, "[Var_metal]\r\nxm_lay_axes=A\r\nxm_lay_metal=M\r\n", "xm_lay_metal", Value::fromText("M")},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not emptied between cases, so a load must also replace what an earlier one
        // left: "other section ignored" expects "Inf" although a previous case stored "Sup" under
        // the same key.
        writeVarIni(c.file);
        load(c.group);
        EXPECT_EQ(field(c.group, c.key), c.value);
        EXPECT_EQ(variables.read("user/var.ini"), c.file);
    }
}

TEST_F(Loaders, PathBarreFollowsInstallDirAtLoadTime)
{
    LoadVarArm();
    // The fixture leaves InstallDir unset, so the default is an empty text followed by "\Barres".
    EXPECT_EQ(field(Group::VarArm, "Path_barre"), Value::fromText("\\Barres"));
    settings().set(Group::InstallInfo, key::InstallDir, Value::fromText("E:\\Pelvor"));
    // The default is worked out during a load and then stored, so changing InstallDir has no
    // effect on it until LoadVarArm runs again.
    EXPECT_EQ(field(Group::VarArm, "Path_barre"), Value::fromText("\\Barres"));
    LoadVarArm();
    EXPECT_EQ(field(Group::VarArm, "Path_barre"), Value::fromText("E:\\Pelvor\\Barres"));
}

TEST_F(Loaders, ALoaderTouchesOnlyItsGroup)
{
    // Neither text is the key's default ("Inf" and "FRA"), so a loader that reached into these
    // groups would be noticed.
    settings().set(Group::VarArm, "laye", Value::fromText("kept"));
    settings().set(Group::VarGene, "x_lang", Value::fromText("ENG"));
    for (const Group group : SectionGroups) {
        if (group != Group::VarArm && group != Group::VarGene)
            load(group);
    }
    EXPECT_EQ(field(Group::VarArm, "laye"), Value::fromText("kept"));
    EXPECT_EQ(field(Group::VarGene, "x_lang"), Value::fromText("ENG"));
}

TEST_F(Loaders, VarIniIsNeverWritten)
{
    // Mixed line ends, a comment, unusual section spellings and no final line end: a file read and
    // written out again would hardly keep them all.
    const QByteArray file = "; mine\n[Var_Arm]\nlaye=Sup\n[var_gene]\r\nx_lang=ENG";
    writeVarIni(file);
    for (const Group group : SectionGroups)
        load(group);
    EXPECT_EQ(variables.read("user/var.ini"), file);
    // Nor may a temporary or backup file be left beside it.
    EXPECT_EQ(variables.entries("user"), QStringList{"var.ini"});
    EXPECT_EQ(field(Group::VarGene, "x_lang"), Value::fromText("ENG"));
}

TEST(LoadersFromInstallation, DefaultUserReadsVarIniInVariablesDir)
{
    CleanStore clean;
    TempFolder windows;
    TempFolder variables;
    testsupport::ScopedEnv windir("WINDIR", windows.path());
    const QByteArray variablesLine = "Variables=" + variables.pathText().toUtf8() + "\r\n";
    // The two files differ in their text, so the value of "laye" tells which path was read.
    variables.write("var.ini", "[Var_arm]\r\nlaye=direct\r\n");
    variables.write("default/var.ini", "[Var_arm]\r\nlaye=lower\r\n");

    // "Default" is loaded as an empty user, so the path has two separators before var.ini and must
    // still reach the file directly in the variables folder.
    windows.write("pelvor.ini", "[Chemins]\r\n" + variablesLine + "[Users]\r\nactuel=Default\r\n");
    LoadInstallIni();
    LoadVarArm();
    EXPECT_EQ(settings().text(Group::VarArm, "laye"), "direct");

    // In lower case it is a user's name like another, and the file in the "default" subfolder is
    // read.
    windows.write("pelvor.ini", "[Chemins]\r\n" + variablesLine + "[Users]\r\nactuel=default\r\n");
    LoadInstallIni();
    LoadVarArm();
    EXPECT_EQ(settings().text(Group::VarArm, "laye"), "lower");
}

TEST(LoadersFromInstallation, NoInstallationFileReadsNothing)
{
    CleanStore clean;
    TempFolder windows;
    testsupport::ScopedEnv windir("WINDIR", windows.path());
    LoadInstallIni();
    EXPECT_EQ(varIniPath(), "\\\\var.ini"); // names no local file: never the root folder
    LoadVarGene();
    EXPECT_EQ(settings().text(Group::VarGene, "x_lang"), "FRA");
}

TEST_F(Loaders, WithoutAVariablesFolderNothingIsReadFromTheRootOfTheFileSystem)
{
    // "\<user>\var.ini" would be a folder at the root: here a real one, reached as
    // the root's "tmp\..." path, holding a var.ini the loader must not read.
    writeVarIni("[Var_arm]\r\nlaye=Sup\r\n");
    QString user = variables.native(QStringLiteral("user"));
    user.remove(0, 1).replace(QLatin1Char('/'), QLatin1Char('\\'));
    settings().set(Group::InstallInfo, key::VariablesDir, Value::fromText(QString()));
    settings().set(Group::InstallInfo, key::CurrentUser, Value::fromText(user));
    EXPECT_FALSE(userFolderKnown());
    LoadVarArm();
    // "Inf" is the default; "Sup" would mean that the file had been read.
    EXPECT_EQ(field(Group::VarArm, "laye"), Value::fromText("Inf"));
}

// A key's field number places it in the store's group, apart from its place in the table:
// a number given twice or left out is reported, so a new key cannot silently take another's
// place.
TEST(KeyTables, EveryFieldNumberBelongsToOneKey)
{
    // An empty list means that the field numbers run from 1 to the number of keys, each used once.
    for (const Group group : SectionGroups)
        EXPECT_EQ(fieldNumberProblems(keyTable(group)), QStringList()) << qPrintable(sectionName(group));

    const auto key = [](const char* name, int field) { return KeyDef{QString::fromLatin1(name), field, Value()}; };
    // clang-format off
    const struct {
        const char* name;
        std::vector<KeyDef> table;
        // Faults of single keys are expected first, then the numbers nobody has. With two keys
        // numbered 1 and 3, the 3 lies outside 1 to 2, and 2 is left without a key, so one slip
        // gives two lines.
        QStringList problems;
    } cases[] = {
        {"read out of field order", {key("b", 2), key("a", 1), key("c", 3)}, {}},
        {"a number given twice",    {key("a", 1), key("b", 2), key("c", 2)},
                                    {"field 2 is given to b and c", "no key has field 3"}},
        {"a number left out",       {key("a", 1), key("b", 3)},
                                    {"field 3 of b is outside 1 to 2, the number of keys", "no key has field 2"}},
        {"no number",               {key("a", 0)},
                                    {"field 0 of a is outside 1 to 1, the number of keys", "no key has field 1"}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(fieldNumberProblems(c.table), c.problems) << c.name;
}

/*
 * Fills the settings store from var.ini, one group for each section, falling back to the key's
 * default where the file gives no text. The key tables hold spelling, field number and default;
 * loadSection takes a group's table and section name, asks for all its texts together and stores
 * them one by one. One cached copy of the file serves the loads and is open to saves through
 * varIniAsRead. LoadInstallIni has to run before VarArm is loaded, because the Path_barre default
 * is built from InstallDir. Messages about cut-off saves are kept beside the values until they are
 * asked for.
 */
#include "store/loaders.h"

#include "platform/profile.h"
#include "platform/textfile.h"

#include <map>
#include <utility>

namespace store {

namespace {

// Keys are decoded as Latin-1 but defaults as UTF-8, because some defaults hold accents, as in
// "Extérieur".
KeyDef txt(const char* key, int field, const char* fallback)
{
    return {QString::fromLatin1(key), field, Value::fromText(QString::fromUtf8(fallback))};
}

// The fallback is a qint16, so an integer default has to lie between -32768 and 32767.
KeyDef integer(const char* key, int field, qint16 fallback)
{
    return {QString::fromLatin1(key), field, Value::fromInteger(fallback)};
}

// The choice of helper fixes the type of the default: x_ht_gc1 with 1.5 needs this one, while
// x_ht_gc4 with 4 is held as an integer.
KeyDef decimal(const char* key, int field, double fallback)
{
    return {QString::fromLatin1(key), field, Value::fromDecimal(fallback)};
}

// The fallback is a default-built Value, which loadSection stores as it is when var.ini has no
// text for the key.
KeyDef none(const char* key, int field)
{
    return {QString::fromLatin1(key), field, Value()};
}

// Lives as long as the program, because keyTable hands out a reference to it for groups that have
// no section.
const std::vector<KeyDef> NoKeys;

} // namespace

// Tables in reading order; the second column is the field's place in its group, which the
// store's group follows. A new key takes the next free number; the page tables' check
// reports a number given twice or left out (fieldNumberProblems).
// clang-format off
const std::vector<KeyDef>& varGeneKeys()
{
    // Built on the first call and never changed afterwards, so references and the pointers from
    // findKey stay valid. The fields run from 1 to 67 but not in table order: osmocfg1 is read
    // first and has field 46, and Path_Win6 (67) comes before Path_Win5 (66). The next new key
    // would take 68.
    static const std::vector<KeyDef> keys = {
        integer("osmocfg1",            46, 0),
        integer("osmocfg2",            47, 0),
        integer("cadre_usery",          1, 860),
        integer("cadre_userx",          2, 1600),
        integer("cadre_couleur",        3, 2),
        integer("cadre_decal",          4, 5),
        txt    ("cadre_layer",          5, "CADRE1"),
        integer("x_def_ounit",          6, 1),
        integer("x_def_punit",          7, 0),
        integer("x_incli",              8, 0),
        decimal("x_compress",           9, 0.7),
        decimal("x_ht_gc1",            10, 1.5),
        decimal("x_ht_gc2",            11, 2.5),
        decimal("x_ht_gc3",            12, 3.5),
        integer("x_ht_gc4",            13, 4),
        integer("x_ht_gc5",            14, 5),
        integer("x_ht_gc7",            15, 7),
        integer("x_ht_gc10",           16, 10),
        integer("x_ht_gc15",           17, 15),
        decimal("x_ht_gcc",            18, 3.5),
        integer("x_color_gcc",         19, 4),
        integer("x_chtlay",            20, 0),
        integer("color_niv_tr_pl1",    21, 3),
        integer("color_niv_tr_cp1",    22, 2),
        integer("color_niv_tr_cp2",    23, 2),
        integer("color_niv_tr_pl2",    24, 3),
        integer("color_niv_tr_el1",    25, 3),
        integer("color_niv_tr_el2",    26, 3),
        txt    ("X_style_niv",         27, "ARIAL"),
        integer("color_niv_txt",       28, 6),
        integer("x_ht_niv",            29, 3),
        integer("color_niv_att",       30, 7),
        integer("fact_niv_ins",        31, 1),
        txt    ("x_nom_bureau",        32, "Nom du bureau"),
        txt    ("x_adresse_bureau",    33, "Adresse du bureau"),
        txt    ("x_code_bureau",       34, "N postal"),
        txt    ("x_lieu_bureau",       35, "Ville"),
        txt    ("x_tel_bureau",        36, "No de téléphone"),
        txt    ("x_fax_bureau",        37, "No de fax"),
        txt    ("x_style_txt1",        38, "ROMANS"),
        txt    ("x_style_txt2",        39, "ROMANS"),
        txt    ("x_style_txt3",        40, "ROMANS"),
        txt    ("x_style_txt4",        41, "ROMANS"),
        txt    ("x_style_txt5",        42, "ROMANS"),
        txt    ("x_style_txt7",        43, "ROMANS"),
        txt    ("x_style_txt10",       44, "ROMANS"),
        txt    ("x_style_txt15",       45, "ROMANS"),
        txt    ("x_style_cot",         48, "ROMANS"),
        txt    ("x_val_deb_new_barre", 49, "0"),
        txt    ("x_val_fin_new_barre", 50, "99"),
        integer("x_chtxt",             51, 1),
        integer("x_chttt",             52, 2),
        txt    (LanguageKey,           53, "FRA"),
        integer("affilogoQUV",         54, 1),
        integer("AffiProfil",          55, 1),
        integer("x_color_zm10",        56, 1),
        integer("x_color_zm20",        57, 2),
        integer("x_color_zm50",        58, 3),
        integer("x_color_zm100",       59, 4),
        integer("x_color_zm200",       60, 5),
        integer("x_color_zm500",       61, 6),
        txt    ("Path_Win1",           62, "C:\\WINNT\\EXPLORER.EXE"),
        txt    ("Path_Win2",           63, "C:\\WINNT\\SYSTEM32\\CALC.EXE"),
        txt    ("Path_Win3",           64, "C:\\PROGRAM FILES\\WINDOWS NT\\ACCESSOIRES\\WORDPAD.EXE"),
        txt    ("Path_Win4",           65, "C:\\WINNT\\NOTEPAD.EXE"),
        txt    ("Path_Win6",           67, "C:\\PROGRAM FILES\\ADOBE\\ACROBAT\\READER.EXE"),
        txt    ("Path_Win5",           66, ""),
    };
    return keys;
}

const std::vector<KeyDef>& varArmKeys()
{
    // Built by a lambda so that one entry can be altered before the table becomes const. Field 12,
    // x_ded_enrob, stands after field 15; its number, not its position, is its place in the group.
    static const std::vector<KeyDef> keys = [] {
        std::vector<KeyDef> k = {
            txt    ("Path_barre",           1, "\\Barres"),
            txt    ("laye",                 2, "Inf"),
            integer("alpha_napbar",         3, 1),
            txt    ("x_empl_bchamp",        4, "P"),
            txt    ("deslim",               5, "Actif"),
            integer("choi_mod_num",         6, 0),
            integer("fact_ins_past",        7, 1),
            integer("val_trich",            8, 1),
            integer("epai_dalle",           9, 20),
            decimal("enrob_arm",           10, 2.5),
            integer("arond_arm",           11, 1),
            integer("sor_rem_lst",         13, 0),
            integer("x_InversImprimLst",   14, 0),
            integer("x_ent_rect",          15, 0),
            integer("x_ded_enrob",         12, 1),
            integer("margepageslistefers", 16, 15),
            integer("x_aff_arc",           17, 0),
            integer("aff_nappe_barre",     18, 0),
            integer("x_rech_nopos",        19, 1),
            integer("aff_rep_barre",       20, 0),
            integer("x_trich_bar",         21, 1),
            integer("x_color_arm",         22, 2),
            integer("x_color_pt",          23, 3),
            txt    ("x_lay_arm_inf",       24, "ARMINF"),
            txt    ("x_lay_arm_sup",       25, "ARMSUP"),
            txt    ("x_tl_arm_sup",        26, "CACHE"),
            integer("x_color_chtxt_arm",   27, 1),
            txt    ("x_style_chtxt_arm",   28, "Gc2"),
            integer("x_typ_fl",            29, 3),
            integer("x_lg_fl",             30, 4),
            decimal("x_la_fl",             31, 1.5),
            integer("x_la_bfl",            32, 6),
            integer("x_ep_bfl",            33, 0),
            integer("x_color_fl",          34, 2),
            integer("x_color_rapfl",       35, 7),
            integer("x_color_ma",          36, 3),
            integer("x_color_rapma",       37, 7),
            integer("x_color_miniat",      38, 3),
            integer("x_typ_ma",            39, 3),
            integer("x_lg_ma",             40, 10),
            decimal("x_la_ma",             41, 2.8),
            decimal("x_ep_ma",             42, 0.2),
            integer("x_typ_ac",            43, 1),
            integer("x_color_ac",          44, 2),
            decimal("x_la_ac",             45, 2.5),
            integer("x_typ_ra",            46, 2),
            integer("x_color_ra",          47, 7),
            decimal("x_la_ra",             48, 1.8),
            txt    ("x_ec_def",            49, "20"),
            txt    ("x_max_cara_a",        50, "99"),
            txt    ("x_di_def",            51, "10"),
            txt    ("x_di_pt",             52, "3"),
            txt    ("x_nZoneA",            53, "ARMZONE_"),
            txt    ("x_coZone1A",          54, "1"),
            txt    ("x_coZone2A",          55, "2"),
            txt    ("x_coZone3A",          56, "3"),
            txt    ("x_coZone4A",          57, "4"),
            txt    ("x_iZone1A",           58, "1"),
            txt    ("x_iZone2A",           59, "2"),
            txt    ("x_iZone3A",           60, "3"),
            txt    ("x_iZone4A",           61, "4"),
            txt    ("lst_comm_a",          62, "Attentes;Chainage;Epingle;Etriers;Extérieur;Inférieur;Inf.+Sup.;Intérieur;Int.+Ext.;Montage;Supérieur;Rép.inf.;Rép.sup.;Ier lit;IIème lit;IIIème lit;IVème lit"),
            txt    ("lst_eca_a",           63, "5;10;15;20;25;30;40;50"),
            txt    ("x_no_plot",           64, "Liste de fers.dwt"),
            txt    ("x_nom_logo",          65, "Lst_Logo_PelVOR.dwg"),
        };
        // Marks Path_barre by position, so it has to stay the first entry; a key put in front of
        // it would get the install folder as its prefix instead.
        k.front().afterInstallDir = true;
        return k;
    }();
    return keys;
}

const std::vector<KeyDef>& varTreilKeys()
{
    static const std::vector<KeyDef> keys = {
        txt    ("layere",         1, "Inf"),
        txt    ("ch_artec",       2, "5"),
        integer("choi_mod_tnum",  3, 0),
        integer("rec_min_trans",  4, 30),
        integer("rec_min_long",   5, 50),
        integer("fact_ins_tpast", 6, 1),
        integer("cotat_tr",       7, 1),
    };
    return keys;
}

const std::vector<KeyDef>& varToskKeys()
{
    // The xm_ prefix is also used in varMetalKeys. The two tables belong to different groups and
    // sections, and findKey searches one group at a time, so the names need to be unique only
    // within their own table.
    static const std::vector<KeyDef> keys = {
        decimal("ep_poly_tosk",      1, 1.5),
        integer("tosk_color_champ",  2, 7),
        integer("tosk_color_recou",  3, 1),
        integer("tosk_color_barre",  4, 3),
        txt    ("tosk_tl_sup",       5, "CACHE"),
        integer("xm_typ_fl",         6, 1),
        integer("xm_lg_fl",          7, 6),
        integer("xm_la_fl",          8, 4),
        integer("xm_la_bfl",         9, 6),
        integer("xm_ep_bfl",        10, 0),
        integer("xm_color_fl",      11, 3),
        integer("xm_typ_ac",        12, 1),
        integer("xm_color_ac",      13, 6),
        integer("xm_la_ac",         14, 6),
    };
    return keys;
}

const std::vector<KeyDef>& varRipaKeys()
{
    // bloc_ty_ri has no default, so it can be left without a value after a load; code that reads
    // it has to allow for that.
    static const std::vector<KeyDef> keys = {
        integer("fact_ins_past_r",  1, 1),
        integer("xr_typ_fl",        2, 6),
        decimal("xr_lg_fl",         3, 3.5),
        decimal("xr_la_fl",         4, 1.2),
        integer("xr_la_bfl",        5, 6),
        integer("xr_ep_bfl",        6, 0),
        integer("xr_color_fl",      7, 2),
        integer("xr_color_bl",      8, 2),
        integer("xr_typ_ra",        9, 2),
        integer("xr_color_ra",     10, 7),
        integer("xr_la_ra",        11, 2),
        none   ("bloc_ty_ri",      12),
        txt    ("lst_comm_r",      13, "Attentes;B. dalle;B. radier;Voir A-A;Extérieur"),
    };
    return keys;
}

const std::vector<KeyDef>& varPrefaKeys()
{
    // The xf_ defaults in fields 4 to 13 equal the xr_ ones in fields 2 to 11 of varRipaKeys, but
    // each table holds its own copy: changing one leaves the other as it was.
    static const std::vector<KeyDef> keys = {
        txt    ("ch_prefa",         1, "FIRIPA"),
        integer("choi_mod_num_f",   2, 0),
        integer("fact_ins_past_f",  3, 1),
        integer("xf_typ_fl",        4, 6),
        decimal("xf_lg_fl",         5, 3.5),
        decimal("xf_la_fl",         6, 1.2),
        integer("xf_la_bfl",        7, 6),
        integer("xf_ep_bfl",        8, 0),
        integer("xf_color_fl",      9, 2),
        integer("xf_color_bl",     10, 2),
        integer("xf_typ_ra",       11, 2),
        integer("xf_color_ra",     12, 7),
        integer("xf_la_ra",        13, 2),
        none   ("bloc_ty_pf",      14),
        txt    ("lst_comm_f",      15, "Attentes;B. dalle;B. radier;Voir A-A;Extérieur"),
        // The page saves its plan name here; read back like every other key so that a
        // saved name shows again when the page reopens.
        none   ("xf_lay_prefa",    16),
    };
    return keys;
}

const std::vector<KeyDef>& varMetalKeys()
{
    // The second entry, xm_lay_metal, has field 5, while xm_lay_axes has field 2 and comes fifth.
    // Sorting the lines by number would change the reading order but not the fields.
    static const std::vector<KeyDef> keys = {
        integer("xm_typ_layer",  1, 1),
        txt    ("xm_lay_metal",  5, "Metal_coupe"),
        integer("xm_co_metal",   6, 6),
        txt    ("xm_tl_metal",   7, "Continuous"),
        txt    ("xm_lay_axes",   2, "Metal_axes"),
        integer("xm_co_axes",    3, 1),
        txt    ("xm_tl_axes",    4, "Axes"),
        txt    ("xm_lay_vu",     8, "Metal_vu"),
        integer("xm_co_vu",      9, 3),
        txt    ("xm_tl_vu",     10, "Continuous"),
        txt    ("xm_lay_cach",  11, "Metal_cache"),
        integer("xm_co_cach",   12, 7),
        txt    ("xm_tl_cach",   13, "Cache"),
    };
    return keys;
}
// clang-format on

const KeyDef* findKey(Group group, const QString& key)
{
    // A linear search in which the first match wins, so two spellings of a key that differ only in
    // case would hide the later one. The result points into the static table and must not be
    // deleted.
    for (const KeyDef& def : keyTable(group))
        if (def.key.compare(key, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

// Returns a reference to the static table, never a copy. For a group outside the seven the table
// is empty, so findKey gives nullptr and loadSection stores nothing.
const std::vector<KeyDef>& keyTable(Group group)
{
    switch (group) {
    case Group::VarGene: return varGeneKeys();
    case Group::VarArm: return varArmKeys();
    case Group::VarTreil: return varTreilKeys();
    case Group::VarTosk: return varToskKeys();
    case Group::VarRipa: return varRipaKeys();
    case Group::VarPrefa: return varPrefaKeys();
    case Group::VarMetal: return varMetalKeys();
    default: return NoKeys;
    }
}

// Notes the owners of each number, then looks for numbers with none or several. With three keys
// numbered 1, 2 and 2 it reports that field 2 is given to two keys and that no key has field 3.
// Numbers 1, 2 and 5 also give two messages: 5 is outside 1 to 3, and 3 has no key.
QStringList fieldNumberProblems(const std::vector<KeyDef>& table)
{
    const int count = int(table.size());
    // One slot more than there are keys, so a field number serves directly as the index; slot 0
    // stays unused.
    std::vector<QStringList> owners(std::size_t(count) + 1);
    QStringList problems;
    for (const KeyDef& def : table) {
        // Must come before the indexing below, which would otherwise reach outside the vector for
        // a number that is too large or negative.
        if (def.field < 1 || def.field > count)
            problems << QStringLiteral("field %1 of %2 is outside 1 to %3, the number of keys").arg(def.field).arg(def.key).arg(count);
        else
            owners[std::size_t(def.field)] << def.key;
    }
    for (int field = 1; field <= count; ++field) {
        const QStringList& keys = owners[std::size_t(field)];
        if (keys.isEmpty())
            problems << QStringLiteral("no key has field %1").arg(field);
        else if (keys.size() > 1)
            problems << QStringLiteral("field %1 is given to %2").arg(field).arg(keys.join(QLatin1String(" and ")));
    }
    return problems;
}

// These spellings are used both to set up the varIni cache and to ask it for values, so the two
// cannot drift apart.
QString sectionName(Group group)
{
    switch (group) {
    case Group::VarGene: return QStringLiteral("Var_gene");
    case Group::VarArm: return QStringLiteral("Var_arm");
    case Group::VarTreil: return QStringLiteral("Var_treil");
    case Group::VarTosk: return QStringLiteral("Var_tosk");
    case Group::VarRipa: return QStringLiteral("Var_ripa");
    case Group::VarPrefa: return QStringLiteral("Var_prefa");
    case Group::VarMetal: return QStringLiteral("Var_metal");
    default: return QString();
    }
}

// InstallDir is read from the store at each call, not when the table is built. With an InstallDir
// of C:\Pelvor the Path_barre default is C:\Pelvor\Barres; the fallback brings its own leading
// backslash, so the folder is expected without one at its end.
Value defaultValue(const KeyDef& def)
{
    if (def.afterInstallDir)
        return Value::fromText(settings().text(Group::InstallInfo, key::InstallDir) + def.fallback.text());
    return def.fallback;
}

namespace {

// var.ini is read and scanned once for every section a run loads, and again only when it
// changes on disk.
platform::ProfileFileCache& varIni()
{
    // The section list is fixed when the cache is built, on first use. A new section group
    // therefore needs its entry here as well as in keyTable and sectionName.
    static platform::ProfileFileCache cache([] {
        QStringList sections;
        for (const Group group : {Group::VarGene, Group::VarArm, Group::VarTreil, Group::VarTosk, Group::VarRipa,
                                  Group::VarPrefa, Group::VarMetal})
            sections << sectionName(group);
        return sections;
    }());
    return cache;
}

} // namespace

// Gives read-only access to the same cache that loadSection fills; the call itself reads nothing
// from disk.
const platform::ProfileFileCache& varIniAsRead()
{
    return varIni();
}

namespace {

// What a reader waits, at the most, for a save under way before it gives up on var.ini.
constexpr int ReadWait = 2000;

// Holds the message of each group's last load, with an empty text for a load that met no such
// trouble. It is a map by group because one section may load well after another has failed.
std::map<Group, QString>& unsettledSections()
{
    static std::map<Group, QString> unsettled;
    return unsettled;
}

// Gathers findings over all loads until takeFoundOnLoad empties it; a later load does not clear
// what an earlier one found.
QList<platform::InterruptedSave>& foundOnLoad()
{
    static QList<platform::InterruptedSave> found;
    return found;
}

} // namespace

// Starts from an empty file and moves to the real one only when the user folder is known and the
// read is settled from begin to end. The storing loop is the same in each case, so every key of
// the group is overwritten on every call and nothing of an earlier load remains.
void loadSection(Group group, QString* problem, const platform::Deadline* deadline)
{
    // Stands in for var.ini when nothing may be taken from it: it yields empty texts, which the
    // last loop turns into defaults. Static, so the pointer to it stays good.
    static const platform::ProfileFile noFile;
    if (problem)
        problem->clear();
    const platform::ProfileFile* file = &noFile;
    QString unsettled;
    // Without a user folder there is no file to look for: the defaults are stored at once, with no
    // wait and no message.
    if (userFolderKnown()) {
        // Counted from this call, so each load without a deadline of its own may wait the full
        // ReadWait again, while a deadline passed in can be shared by several steps.
        const platform::Deadline ownDeadline = platform::Deadline::in(ReadWait);
        platform::SettledRead settled;
        // begin and end enclose the read: the file is touched only after begin succeeds, and its
        // content counts only once end has succeeded too.
        if (settled.begin(varIniPath(), deadline ? *deadline : ownDeadline, &foundOnLoad(), &unsettled)) {
            file = &varIni().read(varIniPath(), problem);
            if (!settled.end(&unsettled)) {
                // The content just read is in the cache as well. Dropping it keeps a later load,
                // or a save that uses varIniAsRead, from taking it as good.
                varIni().clear();
                file = &noFile;
            }
        }
        // Comes after the read, so this message replaces whatever the read itself put in problem.
        if (!unsettled.isEmpty() && problem)
            *problem = unsettled;
    }
    // Written on success too, where the empty text wipes out the message of an earlier failed
    // load.
    unsettledSections()[group] = unsettled;
    const std::vector<KeyDef>& table = keyTable(group);
    QStringList keys;
    for (const KeyDef& def : table)
        keys << def.key;
    // The texts come back in the order of the keys asked for, so index i means the same key in
    // texts and in table.
    const QStringList texts = file->values(sectionName(group), keys);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const KeyDef& def = table[i];
        // A key present but empty counts as missing: an empty x_lieu_bureau becomes "Ville" again.
        // The type can differ by source: epai_dalle is stored as the integer 20 by default, but as
        // the text "25" when the file says 25.
        settings().set(group, def.key, texts[qsizetype(i)].isEmpty() ? defaultValue(def) : Value::fromText(texts[qsizetype(i)]));
    }
}

// Also empty for a group that has not been loaded yet, so an empty answer alone does not prove
// that a load took place.
QString sectionUnsettled(Group group)
{
    const auto found = unsettledSections().find(group);
    return found == unsettledSections().end() ? QString() : found->second;
}

// Hands over the list and leaves an empty one in its place, so each finding is passed on once; a
// caller that drops the result loses it.
QList<platform::InterruptedSave> takeFoundOnLoad()
{
    return std::exchange(foundOnLoad(), {});
}

// Passes the caller's deadline in place of the two-second wait. The pointer is used only during
// the call, so a temporary deadline is fine.
void LoadVarGene(const platform::Deadline& deadline) { loadSection(Group::VarGene, nullptr, &deadline); }
// This and the loaders below pass no problem pointer, so a message about an unreadable file is not
// handed back; one about an unsettled save can still be had from sectionUnsettled.
void LoadVarGene() { loadSection(Group::VarGene); }
void LoadVarArm() { loadSection(Group::VarArm); }
void LoadVarTreil() { loadSection(Group::VarTreil); }
void LoadVarTosk() { loadSection(Group::VarTosk); }
void LoadVarRipa() { loadSection(Group::VarRipa); }
void LoadVarPrefa() { loadSection(Group::VarPrefa); }
void LoadVarMetal() { loadSection(Group::VarMetal); }

} // namespace store

#pragma once

#include "platform/interruptedsaves.h"

#include "platform/profile.h"
#include "store/settingsstore.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace store {

// One key of a var.ini section: its spelling, its field number in the group (from 1) and
// its typed default (nothing for the keys without one).
struct KeyDef {
    QString key;
    int field;
    Value fallback;
    // Path_barre: the default is InstallDir followed by the fallback text, formed when the
    // section is loaded.
    bool afterInstallDir = false;
};

// The key tables, in reading order. A key's field number is its place in the store's group,
// which is not its place in the table: some keys are read before others of lower number.
const std::vector<KeyDef>& varGeneKeys();
const std::vector<KeyDef>& varArmKeys();
const std::vector<KeyDef>& varTreilKeys();
const std::vector<KeyDef>& varToskKeys();
const std::vector<KeyDef>& varRipaKeys();
const std::vector<KeyDef>& varPrefaKeys();
const std::vector<KeyDef>& varMetalKeys();

// The table of a section group (VarGene to VarMetal); an empty table for the others.
const std::vector<KeyDef>& keyTable(Group group);
// The key of a section group, found without regard to case as the settings files do;
// nullptr when the group has no such key.
const KeyDef* findKey(Group group, const QString& key);
// What is wrong with a key table's field numbers: each of 1 to the table's size must belong
// to exactly one key. Empty when they are right.
QStringList fieldNumberProblems(const std::vector<KeyDef>& table);
// The section name the loader reads ("Var_gene", "Var_arm", ...); empty for the others.
QString sectionName(Group group);
// The typed default of a key at this moment (Path_barre follows InstallDir).
Value defaultValue(const KeyDef& def);

// Each reads its section of var.ini (varIniPath(), formed once at the start of the call)
// key by key and stores the text read, or the typed default when that text is empty.
// Nothing is written to var.ini.
void LoadVarGene();
// The same at start-up, its wait for saves under way ending at the start's deadline.
void LoadVarGene(const platform::Deadline& deadline);
void LoadVarArm();
void LoadVarTreil();
void LoadVarTosk();
void LoadVarRipa();
void LoadVarPrefa(); // also reads xf_lay_prefa, a text key without default, as field 16
void LoadVarMetal();
// The same for any section group. A var.ini that is there but cannot be read (not a regular
// file, no right to read it) is read as a missing one, every key its default; problem, when
// given, is then set to a message naming the file and why, and emptied otherwise.
// var.ini is read only once what cut-off saves left of it is settled, under its save lock (see
// platform::SettledRead); where it cannot be, no value is taken from it: every key gets its
// default, problem says why, and sectionUnsettled keeps saying it until a load of the group
// succeeds. The wait for saves under way ends at the deadline (two seconds when none is given).
void loadSection(Group group, QString* problem = nullptr, const platform::Deadline* deadline = nullptr);
// Why the group's values were not taken from var.ini at its last load, in words; empty when
// they were (or var.ini is missing or unreadable, told apart).
QString sectionUnsettled(Group group);
// What the loads found and settled of saves cut off, for the caller to tell once it may.
QList<platform::InterruptedSave> takeFoundOnLoad();
// What the loads of this run last read of var.ini, for a save that need not read it again.
const platform::ProfileFileCache& varIniAsRead();

} // namespace store

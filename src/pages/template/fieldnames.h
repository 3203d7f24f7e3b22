#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "forms/form.h"

class QWidget;

namespace page {

struct PageSpec;
struct Setting;

// How a window's captions read in the program's language, by Qt object name: the legend that
// captions the control, or the one of another control the design captions alike, or
// kSameInEveryLanguage for a design caption marked so. A control missing from it has its
// design caption in French only.
using CaptionLegends = QHash<QString, int>;
inline constexpr int kSameInEveryLanguage = -1;
CaptionLegends captionLegends(const PageSpec& spec, const forms::Design& design);

// The control as the user sees it: « tab » › « frame » › « label », each quoted as the
// program's language quotes and each in that language. A control named by nothing in it
// (neither its caption, nor the label beside it, nor seenAs) is named by its own name.
QString fieldDescription(const forms::Form& form, const QWidget* control, const QString& seenAs = {});

// How refusals and notices name a setting's control: its fieldDescription, with the name its
// row gives in the program's language where the window names it by nothing in that language.
QString settingDescription(const forms::Form& form, const Setting& setting);
// The setting as a refusal names it: its settingDescription, then its var.ini key (or its
// LSP name) in brackets, for whoever reads var.ini or asks for help.
QString settingWithKey(const forms::Form& form, const Setting& setting);

// The tab and the frame that hold a control, as fieldDescription names them.
QString placeDescription(const forms::Form& form, const QWidget* control);

// The settings of a page whose control the window names by nothing in French or nothing in
// English, the languages of the program's own messages: neither a caption, nor a label, nor
// a name of the row's own. One line each; empty when every setting has its names.
QStringList namelessSettings(const PageSpec& spec, const forms::Design& design);

} // namespace page

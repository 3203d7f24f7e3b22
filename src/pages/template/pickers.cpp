/*
 * Runs the pickers whose members are pairs of pictures and builds the tables of the shared style
 * pickers. Nothing but the visibility of the pictures records a choice: a click ends in
 * showMember, which sets the pairs and then the preview elements, and isPairChosen reads the
 * choice back. The tables tie each code to its picture, its LSP comment and its preview elements,
 * so clicks and saves work from the same rows.
 */
#include "pages/template/pickers.h"

#include "forms/controls.h"
#include "forms/form.h"
#include "pages/template/settings.h"

namespace page {
namespace {

QString item(const QString& pair, int index)
{
    return QStringLiteral("%1(%2)").arg(pair).arg(index);
}

} // namespace

bool isPairChosen(const forms::Form& form, const QString& pair)
{
    // isHidden reads the picture's own flag; isVisible would also be false while a parent is
    // hidden. A pair that does not exist counts as not chosen.
    const QWidget* selected = form.control(item(pair, 0));
    return selected && !selected->isHidden();
}

void setPairChosen(forms::Form& form, const QString& pair, bool chosen)
{
    // Both pictures must exist, as neither lookup is tested.
    form.control(item(pair, 1))->setVisible(!chosen);
    form.control(item(pair, 0))->setVisible(chosen);
}

bool isPicturePair(const forms::Form& form, const char* member)
{
    return !form.has(QLatin1String(member)) && form.has(item(QLatin1String(member), 0));
}

QString memberControl(const forms::Form& form, const char* member)
{
    return isPicturePair(form, member) ? item(QLatin1String(member), 0) : QString(QLatin1String(member));
}

void showMember(forms::Form& form, const Setting& picker, const Member& member)
{
    // Members are compared by address, so the member passed must be the element of picker.members
    // itself: a copy would leave every pair unchosen.
    for (const Member& other : picker.members)
        setPairChosen(form, QLatin1String(other.control), &other == &member);
    showElementsOf(form, picker, member);
}

void showElementsOf(forms::Form& form, const Setting& setting, const Member& member)
{
    // Elements that the chosen member shares with others are skipped here. Going from arrow style
    // 2 to 5 hides the mark and leaves the closing stroke untouched.
    for (const Member& other : setting.members)
        for (const QString& element : other.shows)
            if (!member.shows.contains(element))
                form.control(element)->setVisible(false);
    for (const QString& element : member.shows)
        form.control(element)->setVisible(true);
}

void connectPicker(forms::Form& form, const Setting& picker)
{
    for (const Member& member : picker.members) {
        for (int index = 0; index < 2; ++index) {
            auto* picture = form.get<forms::ImageBox>(item(QLatin1String(member.control), index));
            // The handler keeps references to the picker and to an element of its vector, so
            // members must not be added or moved after this.
            QObject::connect(picture, &forms::ImageBox::clicked, &form,
                             [&form, &picker, &member] { showMember(form, picker, member); });
        }
    }
}

Setting arrowStyle(const char* key, std::array<const char*, 6> pictures, const ArrowPreview& preview)
{
    static const char* const comments[] = {
        ") ;Style de la fléche des champ - < ouverte avec marque", ") ;Style de la fléche des champ - < fermée avec marque",
        ") ;Style de la fléche des champ - < pleine avec marque", ") ;Style de la fléche des champ - < ouverte sans marque",
        ") ;Style de la fléche des champ - < fermée sans marque", ") ;Style de la fléche des champ - < pleine sans marque",
    };
    static const char* const codes[] = {"1", "2", "3", "4", "5", "6"};
    std::vector<Member> members;
    // Style 3 collects fill, closing and mark, style 4 nothing, style 5 the closing stroke only.
    // Arrays count from 0, hence style - 1.
    for (int style = 1; style <= 6; ++style) {
        QStringList shows;
        if (style == 3 || style == 6)
            shows += preview.fill;
        if (style != 1 && style != 4)
            shows += preview.closing;
        if (style <= 3)
            shows += preview.mark;
        members.push_back({pictures[style - 1], codes[style - 1], comments[style - 1], shows});
    }
    return choice(key, CodeWritten::Bare, Match::Number, std::move(members));
}

namespace {

Setting crossOrCircle(const char* key, const std::array<const char*, 3>& pictures, const CrossAndCircles& preview,
                      const std::array<const char*, 3>& comments)
{
    // Codes follow the order of the pictures, so a page must pass them as cross, empty circle,
    // solid circle.
    return choice(key, CodeWritten::Bare, Match::Number,
                  {{pictures[0], "1", comments[0], preview.cross},
                   {pictures[1], "2", comments[1], preview.emptyCircle},
                   {pictures[2], "3", comments[2], preview.solidCircle}});
}

} // namespace

Setting hookStyle(const char* key, std::array<const char*, 3> pictures, const CrossAndCircles& preview)
{
    return crossOrCircle(key, pictures, preview,
                         {") ;Style d'accrochage - croix", ") ;Style d'accrochage - rond vide",
                          ") ;Style d'accrochage - rond plein"});
}

Setting joinStyle(const char* key, std::array<const char*, 3> pictures, const CrossAndCircles& preview)
{
    return crossOrCircle(key, pictures, preview,
                         {") ;Style de raccord de la sortie des pastilles - croix",
                          ") ;Style de raccord de la sortie des pastilles - rond vide",
                          ") ;Style de raccord de la sortie des pastilles - rond plein"});
}

} // namespace page

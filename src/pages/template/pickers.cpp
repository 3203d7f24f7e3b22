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
    const QWidget* selected = form.control(item(pair, 0));
    return selected && !selected->isHidden();
}

void setPairChosen(forms::Form& form, const QString& pair, bool chosen)
{
    form.control(item(pair, 1))->setVisible(!chosen);
    form.control(item(pair, 0))->setVisible(chosen);
}

bool isPicturePair(const forms::Form& form, const char* member)
{
    return !form.control(QLatin1String(member)) && form.control(item(QLatin1String(member), 0));
}

void showMember(forms::Form& form, const Setting& picker, const Member& member)
{
    for (const Member& other : picker.members)
        setPairChosen(form, QLatin1String(other.control), &other == &member);
    showElementsOf(form, picker, member);
}

void showElementsOf(forms::Form& form, const Setting& setting, const Member& member)
{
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
            QObject::connect(picture, &forms::ImageBox::clicked, &form,
                             [&form, &picker, &member] { showMember(form, picker, member); });
        }
    }
}

QStringList arrowShows(int style, const QStringList& fill, const QStringList& closing, const QStringList& mark)
{
    QStringList shows;
    if (style == 3 || style == 6)
        shows += fill;
    if (style != 1 && style != 4)
        shows += closing;
    if (style <= 3)
        shows += mark;
    return shows;
}

} // namespace page

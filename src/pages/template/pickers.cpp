#include "pages/template/pickers.h"

#include "forms/controls.h"
#include "forms/form.h"

namespace page {
namespace {

QString item(const QString& pair, int index)
{
    return QStringLiteral("%1(%2)").arg(pair).arg(index);
}

} // namespace

bool isPairChosen(const forms::Form& form, const QString& pair)
{
    return !form.control(item(pair, 0))->isHidden();
}

void setPairChosen(forms::Form& form, const QString& pair, bool chosen)
{
    form.control(item(pair, 1))->setVisible(!chosen);
    form.control(item(pair, 0))->setVisible(chosen);
}

void showStyle(forms::Form& form, const StyleGroup& group, int code)
{
    const auto selected = std::find_if(group.begin(), group.end(), [code](const Style& s) { return s.code == code; });
    if (selected == group.end())
        return;
    for (const Style& style : group)
        setPairChosen(form, style.pair, &style == &*selected);
    for (const Style& style : group)
        for (const QString& element : style.shows)
            if (!selected->shows.contains(element))
                form.control(element)->setVisible(false);
    for (const QString& element : selected->shows)
        form.control(element)->setVisible(true);
}

void showStoredStyle(forms::Form& form, const StyleGroup& group, const store::Value& stored)
{
    const std::optional<double> number = stored.number();
    for (const Style& style : group)
        if (number && *number == style.code)
            showStyle(form, group, style.code);
}

void connectPicker(forms::Form& form, const StyleGroup& group)
{
    for (const Style& style : group) {
        for (int index = 0; index < 2; ++index) {
            auto* picture = form.get<forms::ImageBox>(item(style.pair, index));
            QObject::connect(picture, &forms::ImageBox::clicked, &form,
                             [&form, &group, code = style.code] { showStyle(form, group, code); });
        }
    }
}

StyleGroup arrowStyles(const QStringList& pairs, const QStringList& fill, const QStringList& closing,
                       const QStringList& mark)
{
    StyleGroup group;
    for (int style = 1; style <= 6; ++style) {
        QStringList shows;
        if (style == 3 || style == 6)
            shows += fill;
        if (style != 1 && style != 4)
            shows += closing;
        if (style <= 3)
            shows += mark;
        group.push_back({style, pairs.value(style - 1), shows});
    }
    return group;
}

} // namespace page

#pragma once
// Dialog units of the program's dialog templates in pixels, measured on the dialog's font as the
// templates' own system did: a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height. The templates name an 8-point font; the dialogs use the
// nearest the desktop has.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>

inline void useTemplateFont(QWidget* dialog)
{
    QFont font = dialog->font();
    font.setPointSize(8);
    dialog->setFont(font);
}

inline QRect dlu(const QWidget* dialog, int x, int y, int w, int h)
{
    const QFontMetrics fm(dialog->font());
    const int avg
        = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26
              + 1)
        / 2;
    const int height = fm.height();
    auto px = [avg](int v) { return v * avg / 4; };
    auto py = [height](int v) { return v * height / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

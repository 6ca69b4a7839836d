#pragma once
// Dialog units of the program's dialog templates in pixels, measured on the dialog's font as the
// templates' own system did: a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height. The templates name an 8-point font; the dialogs use the
// nearest the desktop has. fitCaption widens a dialog whose caption the title bar would cut.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <algorithm>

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

// The width a window needs for its caption to show whole in its title bar: the caption in the title
// font, bold as window managers draw it, and beside it the window icon and three buttons.
inline int captionWidth(const QWidget* window, const QString& caption)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics fm(font);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return fm.horizontalAdvance(caption) + 4 * button + 2 * fm.averageCharWidth();
}

// Widens a dialog of fixed size whose caption (each of the captions it shows) would be cut short,
// keeping its controls in the middle. The templates were drawn for a smaller title font than the
// desktops have now.
inline void fitCaption(QWidget* dialog, const QStringList& captions = {})
{
    int needed = captionWidth(dialog, dialog->windowTitle());
    for (const QString& caption : captions)
        needed = std::max(needed, captionWidth(dialog, caption));
    if (dialog->width() >= needed)
        return;
    const int dx = (needed - dialog->width()) / 2;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->pos() + QPoint(dx, 0));
    dialog->setFixedWidth(needed);
}

#pragma once
// u_dwcb: a command button drawn by a grid definition (gridview::GridButton) for the applications'
// own windows: a caption on one line (the button object "cb_1") or on two ("t_button_text_top" and
// "t_button_text_bottom" laid over it), colours of the application's choice, an enabled and a
// disabled look that differ in colour only, and an underlined caption while focused.
//
// Rules kept:
// - uf_layout reads cb_1's background colour, caption colour, width and height before it writes
//   anything; it sets the caption (also ""), keeps the trimmed help text in is_microhelp, applies a
//   given colour when it is above -1 (0 is black), stores the colours read or given for the enabled
//   look and, for the disabled look, the same background with the caption grey (10789024). A width
//   or height is written only when above 0 and unlike the current one; a height goes to the header
//   band first, then to cb_1. It shows the enabled look and answers 1. A null argument counts as
//   "" or -1.
// - uf_set_text switches to two lines for good (also when both lines are empty, which changes
//   nothing else): cb_1's own text is emptied, the lines go to the text objects untrimmed, which
//   are shown in the enabled caption colour.
// - uf_set_colors_enabled / uf_set_colors_disabled do nothing when their look is already shown.
//   On one line they colour cb_1's background and caption, on two lines only the text objects; a
//   disabled colour of -1 is left out. The looks never stop a press.
// - A press raises ue_button_pressed, from buttonclicked on one line and from clicked on two (the
//   text objects lie over the button and take the press); its own body resets the rows.
// - is_focus_style "underline" (exactly) underlines cb_1's caption while the control has the focus.
// - A definition without cb_1, a text object or an attribute used raises the run time's error
//   (rt::RuntimeError) at that step, keeping what was written before it.

#include "platform/core/Nullable.h"
#include "platform/gridview/GridButton.h"

#include <QString>

class u_dwcb : public gridview::GridButton {
    Q_OBJECT
public:
    explicit u_dwcb(QWidget* parent = nullptr);

    QString is_microhelp; // the application's to use; the control never shows it
    rt::Nullable<QString> is_focus_style;
    qint32 il_back_color = -1;
    qint32 il_text_color = -1;
    qint32 il_disabled_back_color = -1;
    qint32 il_disabled_text_color = -1;
    bool b_enabled_look = true; // the definition's own colours count as the enabled look
    bool b_two_lines = false;

    void uf_set_colors_enabled();
    void uf_set_colors_disabled();
    Q_INVOKABLE virtual void ue_button_pressed();
    qint16 uf_layout(const rt::Nullable<QString>& as_text, const rt::Nullable<QString>& as_microhelp,
        rt::Nullable<qint32> al_back_color, rt::Nullable<qint32> al_text_color, rt::Nullable<qint32> al_width,
        rt::Nullable<qint32> al_height);
    void uf_set_text(const rt::Nullable<QString>& as_top, const rt::Nullable<QString>& as_bottom);

    Q_INVOKABLE virtual qint32 buttonclicked(qint32 row, qint32 actionreturncode, const QString& dwo);
    Q_INVOKABLE virtual qint32 clicked(qint32 xpos, qint32 ypos, qint32 row, const QString& dwo);
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();

protected:
    // Every attribute the control reads or writes goes through these two.
    qint32 readAttribute(const QString& path) const;
    virtual void writeAttribute(const QString& path, const QString& value);

private:
    void writeColor(const QString& path, qint32 color) { writeAttribute(path, QString::number(color)); }
    void colorCaptionLines(qint32 color);
};

/*
 * Drives a command button drawn from a grid definition by reading and writing its object
 * properties through string paths. Every read and write goes through readAttribute or
 * writeAttribute, which throw the run time's error when a path fails. uf_layout records the
 * enabled and disabled colours that uf_set_colors_enabled and uf_set_colors_disabled later apply.
 * b_enabled_look keeps those two from writing the same look twice. b_two_lines, set by
 * uf_set_text, decides which event raises ue_button_pressed.
 */
#include "ancestor/u_dwcb.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"

namespace {

// Property paths of the button object cb_1, its header band and the two text objects.
const QString kButtonBack = QStringLiteral("cb_1.background.color");
const QString kButtonColor = QStringLiteral("cb_1.color");
const QString kButtonWidth = QStringLiteral("cb_1.width");
const QString kButtonHeight = QStringLiteral("cb_1.height");
const QString kButtonText = QStringLiteral("cb_1.text");
const QString kButtonUnderline = QStringLiteral("cb_1.font.underline");
const QString kHeaderHeight = QStringLiteral("datawindow.header.height");
const QString kTop = QStringLiteral("t_button_text_top");
const QString kBottom = QStringLiteral("t_button_text_bottom");

// The grey of a disabled caption: red 160, green 160, blue 164.
constexpr qint32 kDisabledTextColor = 10789024;

[[noreturn]] void accessFailed(const QString& path, const QString& control)
{
    // Writes made before the failing step stay in place.
    throw rt::RuntimeError(
        QStringLiteral("Error accessing external object property %1 of %2").arg(path, control));
}

} // namespace

u_dwcb::u_dwcb(QWidget* parent)
    : gridview::GridButton(parent)
{
}

qint32 u_dwcb::readAttribute(const QString& path) const
{
    // A missing property throws; a present one is converted with rt::Long.
    const std::optional<QString> value = objectProperty(path);
    if (!value)
        accessFailed(path, objectName());
    return rt::Long(*value);
}

void u_dwcb::writeAttribute(const QString& path, const QString& value)
{
    // A write that setObjectProperty refuses throws instead of being ignored.
    if (!setObjectProperty(path, value))
        accessFailed(path, objectName());
}

void u_dwcb::colorCaptionLines(qint32 color)
{
    writeColor(kTop + QStringLiteral(".color"), color);
    writeColor(kBottom + QStringLiteral(".color"), color);
}

void u_dwcb::uf_set_colors_enabled()
{
    // A look already shown is not written again.
    if (b_enabled_look)
        return;
    if (b_two_lines) {
        colorCaptionLines(il_text_color);
    } else {
        writeColor(kButtonBack, il_back_color);
        writeColor(kButtonColor, il_text_color);
    }
    b_enabled_look = true;
}

void u_dwcb::uf_set_colors_disabled()
{
    if (!b_enabled_look)
        return;
    if (b_two_lines) {
        if (il_disabled_text_color > -1)
            colorCaptionLines(il_disabled_text_color);
    } else {
        if (il_disabled_back_color > -1)
            writeColor(kButtonBack, il_disabled_back_color);
        if (il_disabled_text_color > -1)
            writeColor(kButtonColor, il_disabled_text_color);
    }
    b_enabled_look = false;
}

void u_dwcb::ue_button_pressed()
{
    // Empties the grid's rows.
    engine().Reset();
}

qint16 u_dwcb::uf_layout(const rt::Nullable<QString>& as_text, const rt::Nullable<QString>& as_microhelp,
    rt::Nullable<qint32> al_back_color, rt::Nullable<qint32> al_text_color, rt::Nullable<qint32> al_width,
    rt::Nullable<qint32> al_height)
{
    const qint32 backColor = al_back_color.value_or(-1);
    const qint32 textColor = al_text_color.value_or(-1);
    const qint32 width = al_width.value_or(-1);
    const qint32 height = al_height.value_or(-1);

    // All four reads come before any write, so a failing read leaves the button unchanged.
    const qint32 currentBack = readAttribute(kButtonBack);
    const qint32 currentText = readAttribute(kButtonColor);
    const qint32 currentWidth = readAttribute(kButtonWidth);
    const qint32 currentHeight = readAttribute(kButtonHeight);

    writeAttribute(kButtonText, as_text.value_or(QString()));
    is_microhelp = rt::Trim(as_microhelp.value_or(QString()));

    // Example: with a null back colour and a current background of 16777215, nothing is written
    // and both il_back_color and the disabled background become 16777215.
    il_back_color = currentBack;
    if (backColor > -1) {
        writeColor(kButtonBack, backColor);
        il_back_color = backColor;
    }
    il_text_color = currentText;
    if (textColor > -1) {
        writeColor(kButtonColor, textColor);
        il_text_color = textColor;
    }
    il_disabled_back_color = il_back_color;
    il_disabled_text_color = kDisabledTextColor;

    // Example: a width of 400 against a current 400 writes nothing; 0 or -1 never writes.
    if (width > 0 && width != currentWidth)
        writeAttribute(kButtonWidth, QString::number(width));
    if (height > 0 && height != currentHeight) {
        // The band first, so the button never reaches out of it.
        writeAttribute(kHeaderHeight, QString::number(height));
        writeAttribute(kButtonHeight, QString::number(height));
    }
    // The colours just written are the enabled ones, so the disabled setter will act on its next
    // call.
    b_enabled_look = true;
    return 1;
}

void u_dwcb::uf_set_text(const rt::Nullable<QString>& as_top, const rt::Nullable<QString>& as_bottom)
{
    // Set before the empty check, so even two empty lines move presses to clicked.
    b_two_lines = true;
    const QString top = as_top.value_or(QString());
    const QString bottom = as_bottom.value_or(QString());
    if (top.isEmpty() && bottom.isEmpty())
        return;
    // cb_1's own caption is emptied so that it is not drawn under the two lines.
    writeAttribute(kButtonText, QString());
    writeAttribute(kTop + QStringLiteral(".text"), top);
    writeAttribute(kBottom + QStringLiteral(".text"), bottom);
    writeAttribute(kTop + QStringLiteral(".visible"), QStringLiteral("1"));
    writeAttribute(kBottom + QStringLiteral(".visible"), QStringLiteral("1"));
    colorCaptionLines(il_text_color);
}

qint32 u_dwcb::buttonclicked(qint32, qint32, const QString&)
{
    // Both events answer 0 whether or not they raised the press.
    if (!b_two_lines)
        ue_button_pressed();
    return 0;
}

qint32 u_dwcb::clicked(qint32, qint32, qint32, const QString&)
{
    if (b_two_lines)
        ue_button_pressed();
    return 0;
}

void u_dwcb::getfocus()
{
    // The comparison is exact; a null or differently cased style never underlines.
    if (is_focus_style == QStringLiteral("underline"))
        writeAttribute(kButtonUnderline, QStringLiteral("yes"));
}

void u_dwcb::losefocus()
{
    if (is_focus_style == QStringLiteral("underline"))
        writeAttribute(kButtonUnderline, QStringLiteral("no"));
}

/*
 * Computes each control's rectangle after a sheet resize: layoutSheetControl picks a handler by
 * control kind, and each handler wraps the geometry in a Shape and chains moves and growths taken
 * from the change and margins in SheetLayoutInput. The flag in LayoutResult is true only for grids
 * laid out by their stored tag. firstResizeMargins supplies the margins that the reach-to-margin
 * steps keep.
 */
#include "ancestor/sheet/SheetResize_p.h"

#include "platform/core/TextFunctions.h"

#include <algorithm>
#include <limits>

namespace {

using rt::ControlKind;

qint32 add(qint32 value, qint32 change)
{
    // The sum is formed in 64 bits and clamped, so a position near the int limit saturates instead
    // of overflowing: INT_MAX - 10 moved by 20 gives INT_MAX.
    return static_cast<qint32>(std::clamp<qint64>(
        qint64(value) + change, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The effects on one control's geometry.
class Shape {
public:
    // Keeps a reference to the input, so a Shape must not outlive it; every step returns *this, so
    // chained steps run left to right, and a margin step uses the X or Y already moved.
    Shape(QRect g, const SheetLayoutInput& in)
        : m_x(g.x())
        , m_y(g.y())
        , m_w(g.width())
        , m_h(g.height())
        , m_in(in)
    {
    }
    Shape& right(qint32 by) { return m_x = add(m_x, by), *this; }
    Shape& down(qint32 by) { return m_y = add(m_y, by), *this; }
    Shape& right() { return right(m_in.change.width()); }
    Shape& down() { return down(m_in.change.height()); }
    // The sum is formed in 64 bits before layoutSize receives it.
    Shape& wider(qint32 by) { return m_w = layoutSize(qint64(m_w) + by), *this; }
    Shape& taller(qint32 by) { return m_h = layoutSize(qint64(m_h) + by), *this; }
    Shape& wider() { return wider(m_in.change.width()); }
    Shape& taller() { return taller(m_in.change.height()); }
    Shape& toRightMargin()
    {
        // For example, sheet width 800, X 20 and right margin 16 give width 764.
        return m_w = layoutSize(qint64(m_in.sheet.width()) - m_x - m_in.margins.right), *this;
    }
    Shape& toBottomMargin()
    {
        return m_h = layoutSize(qint64(m_in.sheet.height()) - m_y - m_in.margins.bottom), *this;
    }
    QRect rect() const { return QRect(m_x, m_y, m_w, m_h); }

private:
    qint32 m_x, m_y, m_w, m_h;
    const SheetLayoutInput& m_in;
};

bool tagIs(const LayoutControl& c, const char* word)
{
    // Compares the tag as stored, untrimmed; a null tag matches nothing, not even "".
    return c.tag && *c.tag == QLatin1String(word);
}

LayoutResult gridLayout(const LayoutControl& c, const QString& trimmed, const SheetLayoutInput& in)
{
    Shape s(c.geometry, in);
    if (trimmed == u"dddw")
        return { c.geometry, false };
    if (rt::Left(trimmed, 8) == u"dwbutton") {
        // "dwbutton" is 8 characters, so "dwbuttonhv" leaves "hv", which is neither "h" nor "v"
        // and so moves the grid down and right.
        const QString code = trimmed.mid(8);
        if (code == u"h")
            s.right();
        else if (code == u"v")
            s.down();
        else if (!code.isEmpty())
            s.down().right();
        return { s.rect(), false };
    }
    // Computed once and used by both the "w.5h" and "x.5w.5h" rules.
    const qint32 half = halfShare(in.change.width());
    if (tagIs(c, "dw_anc") || tagIs(c, "dw_anc2"))
        s.toBottomMargin().toRightMargin();
    else if (tagIs(c, "bottom"))
        s.toRightMargin().down();
    else if (tagIs(c, "top"))
        s.toRightMargin();
    else if (tagIs(c, ""))
        s.right().down();
    else if (tagIs(c, "last"))
        s.taller().toRightMargin();
    else if (tagIs(c, "h"))
        s.right();
    else if (tagIs(c, "w.5h"))
        s.wider(half).taller();
    else if (tagIs(c, "x.5w.5h"))
        s.right(half).wider(half).toBottomMargin();
    return { s.rect(), true };
}

LayoutResult button(const LayoutControl& c, const QString& code, const SheetLayoutInput& in)
{
    Shape s(c.geometry, in);
    // An OLE control whose tag matches none of these three falls through to the resize-code rules
    // below.
    if (c.kind == ControlKind::OleControl) {
        const qint32 halfW = halfShare(in.change.width());
        if (tagIs(c, "h.5"))
            return { s.right(halfW).rect(), false };
        if (tagIs(c, "h.5v"))
            return { s.right(halfW).down().rect(), false };
        if (tagIs(c, "h.5v.5"))
            return { s.right(halfW).down(halfShare(in.change.height())).rect(), false };
    }
    // Unlike the other kinds, an empty code still moves a button right.
    if (code.isEmpty() || code == u"h")
        s.right();
    else if (code == u"v")
        s.down();
    else
        s.down().right();
    return { s.rect(), false };
}

LayoutResult field(const LayoutControl& c, const QString& code, const SheetLayoutInput& in)
{
    Shape s(c.geometry, in);
    // Checked before the code rules; otherwise "h.5" would yield code "h" and move by the whole
    // change.
    if (c.kind == ControlKind::StaticText && tagIs(c, "h.5"))
        return { s.right(halfShare(in.change.width())).rect(), false };
    const bool stretches = c.kind == ControlKind::MultiLineEdit || c.kind == ControlKind::Picture
        || c.kind == ControlKind::Rectangle;
    if (code == u"h")
        s.right();
    else if (code == u"v")
        s.down();
    else if (code == u"hv")
        s.down().right();
    else if (code == u"vw" && stretches)
        s.down().wider();
    else if (code == u"ht" && c.kind == ControlKind::Picture)
        s.taller();
    else if (code == u"ht" && c.kind == ControlKind::Rectangle)
        s.taller().right();
    return { s.rect(), false };
}

LayoutResult tab(const LayoutControl& c, const SheetLayoutInput& in)
{
    Shape s(c.geometry, in);
    // Only a null tag stays; an empty tag reaches both margins.
    if (!c.tag)
        return { c.geometry, false };
    if (*c.tag == u"bottom")
        s.toRightMargin().down();
    else
        s.toBottomMargin().toRightMargin();
    return { s.rect(), false };
}

} // namespace

QString sheetResizeCode(const std::optional<QString>& tag)
{
    const QString t = tag ? rt::Trim(*tag) : QString();
    // Longer codes are tried before their one-letter prefixes, so "hv..." is never read as "h".
    for (const char* code : { "hv", "vw", "v", "ht", "h" })
        if (t.startsWith(QLatin1String(code)))
            return QString::fromLatin1(code);
    return {};
}

qint32 halfShare(qint32 change)
{
    return change / 2; // C++ division truncates toward zero
}

LayoutResult layoutSheetControl(const LayoutControl& control, const SheetLayoutInput& in)
{
    // The trimmed tag is used only by the grid rules; the code comes from the same tag.
    const QString trimmed = control.tag ? rt::Trim(*control.tag) : QString();
    const QString code = sheetResizeCode(control.tag);
    switch (control.kind) {
    case ControlKind::DataWindow:
        return gridLayout(control, trimmed, in);
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
    case ControlKind::OleControl:
        return button(control, code, in);
    case ControlKind::StaticText:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
    case ControlKind::SingleLineEdit:
    case ControlKind::MultiLineEdit:
    case ControlKind::Picture:
    case ControlKind::Rectangle:
        return field(control, code, in);
    case ControlKind::Tab:
        return tab(control, in);
    default:
        return { control.geometry, false };
    }
}

LayoutMargins firstResizeMargins(
    QSize last, const QList<LayoutControl>& controls, bool gridVisible, const QRect& grid)
{
    LayoutMargins m;
    if (!gridVisible)
        for (const LayoutControl& c : controls)
            if (c.kind == ControlKind::Tab && c.tag && *c.tag != u"bottom") {
                // No break, so a later qualifying Tab overwrites an earlier one; for example,
                // height 600 and a tab at Y 100 with height 450 give a bottom margin of 50.
                m.bottom = last.height() - (c.geometry.y() + c.geometry.height());
                m.right = last.width() - (c.geometry.x() + c.geometry.width());
            }
    // Also taken when a tab's bottom edge meets the recorded height exactly; the tab's right
    // margin is then replaced as well.
    if (m.bottom == 0) {
        m.bottom = last.height() - (grid.y() + grid.height());
        m.right = last.width() - (grid.x() + grid.width());
    }
    return m;
}

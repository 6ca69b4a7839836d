/*
 * Draws a button-like widget whose whole look lives in a grid::DataGrid's property map. Each
 * mutator forwards to the engine and then calls changed(), so layout and paint follow at once.
 * Geometry, visibility, colours and texts are read fresh from properties on every size query,
 * paint and hit test; only m_pressed is kept between calls. drawnObjects fixes the order in which
 * header-band button and text objects are painted, and objectAt walks that order backwards so a
 * hit test finds what lies on top. The mouse and focus handlers turn presses, releases and focus
 * changes into run-time events through rt::deliver_event.
 */
#include "platform/gridview/GridButton.h"

#include "platform/gridview/GridModel.h"

#include "platform/object/Events.h"

#include <QMouseEvent>
#include <QPainter>

namespace gridview {

namespace {

// The one object whose press and release make a button click; every other object only reports
// clicked.
const QString kButton = QStringLiteral("cb_1");

// A missing property or a text that is not a number both read as 0, so an object without x, y,
// width or height gets an empty rectangle at the origin.
int number(const grid::DataGrid& g, const QString& path)
{
    return g.property(path).value_or(QString()).toInt();
}

// Header-band objects that are drawn, in drawing order (later ones lie on top).
QStringList drawnObjects(const grid::DataGrid& g)
{
    QStringList names;
    // Without a definition nothing is drawn or hit.
    if (const grid::Definition* def = g.definition())
        for (const grid::ObjectDef& o : def->objects)
            if ((o.type == u"button" || o.type == u"text")
                && g.property(o.name + QStringLiteral(".band")).value_or(QString()) == u"header")
                names << o.name;
    return names;
}

} // namespace

GridButton::GridButton(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets both Tab and a click give the widget focus, so getfocus and losefocus are
    // raised either way.
    setFocusPolicy(Qt::StrongFocus);
}

int GridButton::setDataObject(const QString& name)
{
    // Each change goes to the engine first, so changed() sizes and paints from the new properties.
    const int rc = m_grid.setDataObject(name);
    changed();
    return rc;
}

QString GridButton::Modify(const QString& assignments)
{
    const QString answer = m_grid.Modify(assignments);
    changed();
    return answer;
}

bool GridButton::setObjectProperty(const QString& path, const QString& value)
{
    const bool ok = m_grid.setProperty(path, value);
    changed();
    return ok;
}

void GridButton::changed()
{
    // The size hint depends on properties, so the layout must ask for it again, not just repaint.
    updateGeometry();
    update();
}

QSize GridButton::sizeHint() const
{
    // Width runs to the button's right edge; e.g. x 10 and width 80 give right() 89, so 90 pixels.
    // Height is the larger of the header band and the button's bottom.
    const QRect r = objectRect(kButton);
    return QSize(std::max(r.right() + 1, 1),
        std::max(number(m_grid, QStringLiteral("datawindow.header.height")), r.bottom() + 1));
}

QRect GridButton::objectRect(const QString& name) const
{
    return QRect(number(m_grid, name + QStringLiteral(".x")), number(m_grid, name + QStringLiteral(".y")),
        number(m_grid, name + QStringLiteral(".width")), number(m_grid, name + QStringLiteral(".height")));
}

bool GridButton::shown(const QString& name) const
{
    const QString visible = m_grid.property(name + QStringLiteral(".visible")).value_or(QStringLiteral("0"));
    // A missing visible property hides the object, "1" shows it, and any other text is evaluated
    // as an expression on row 0, since the band has no rows.
    return visible != u"0" && (visible == u"1" || m_grid.evaluateFlag(visible, 0) == 1);
}

QString GridButton::objectAt(const QPoint& pos) const
{
    const QStringList names = drawnObjects(m_grid);
    // Walks backwards because later objects are painted over earlier ones.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (shown(*it) && objectRect(*it).contains(pos))
            return *it;
    return QString();
}

void GridButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With no usable datawindow.color the window colour of the palette fills the widget.
    p.fillRect(rect(),
        GridModel::colorOf(m_grid.property(QStringLiteral("datawindow.color")))
            .value_or(palette().color(QPalette::Window)));
    for (const QString& name : drawnObjects(m_grid)) {
        if (!shown(name))
            continue;
        const QRect r = objectRect(name);
        // A missing type compares unequal, so such an object gets only its text.
        const bool button = m_grid.property(name + QStringLiteral(".type")) == QStringLiteral("button");
        if (button) {
            p.fillRect(r,
                GridModel::colorOf(m_grid.property(name + QStringLiteral(".background.color")))
                    .value_or(palette().color(QPalette::Button)));
            // A raised edge, sunken while held down.
            const QColor light
                = m_pressed ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
            const QColor dark
                = m_pressed ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
            // Swapping light and dark while pressed turns the raised edge into a sunken one.
            p.setPen(light);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(dark);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        QFont f = font();
        f.setUnderline(m_grid.property(name + QStringLiteral(".font.underline")) == QStringLiteral("yes"));
        p.setFont(f);
        p.setPen(GridModel::colorOf(m_grid.property(name + QStringLiteral(".color")))
                     .value_or(palette().color(QPalette::ButtonText)));
        // The caption moves one pixel down and right with the sunken edge.
        const QRect text = button && m_pressed ? r.translated(1, 1) : r;
        p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
            m_grid.property(name + QStringLiteral(".text")).value_or(QString()));
    }
}

void GridButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QString object = objectAt(pos);
    // A text object lying over cb_1 wins the hit test, so a press there does not press the button.
    m_pressed = object == kButton;
    update();
    // Raised for every left press, with an empty object name when nothing visible lies under the
    // pointer.
    rt::deliver_event(this, "clicked", qint32(pos.x()), qint32(pos.y()), qint32(0), object);
}

void GridButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no press on cb_1 before it is passed on and raises nothing.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    // Releasing away from cb_1 ends the press without a buttonclicked.
    if (objectAt(event->position().toPoint()) == kButton)
        rt::deliver_event(this, "buttonclicked", qint32(0), qint32(0), kButton);
}

void GridButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The event is raised after the base class has handled the focus change.
    rt::deliver_event(this, "getfocus");
}

void GridButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Raised once the base class has handled the focus loss.
    rt::deliver_event(this, "losefocus");
}

} // namespace gridview

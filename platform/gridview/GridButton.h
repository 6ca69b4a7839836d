#pragma once
// A command button drawn by a grid definition: the control a window places when a button needs
// a caption on two lines, colours of the application's choice and an underline while focused.
// The definition's header band holds the button object "cb_1" and the text objects
// "t_button_text_top" and "t_button_text_bottom" laid over it; the engine's property map is the
// widget's model, and every change made through Modify or setProperty is drawn at once.
//
// Rules kept:
// - cb_1 is drawn at its x, y, width and height in its background colour with its own text in its
//   colour, underlined when its font.underline is "yes"; a visible text object is drawn over it
//   in its own colour. Colours are in the run time's encoding (red + 256 x green + 65536 x blue).
// - The widget is as tall as the header band and as wide as the button reaches.
// - A left press raises clicked(x, y, 0, object) with the topmost visible object under the
//   pointer ("" for none); a press and release on cb_1 where no visible text object covers it
//   raises buttonclicked(0, 0, "cb_1"). The band has no rows: the row is always 0.
// - getfocus() and losefocus() are raised as the widget gains and loses the keyboard focus.
// - Reading or writing a property of a missing object fails (nothing, false) and changes nothing.

#include "platform/grid/DataGrid.h"

#include <QWidget>

namespace gridview {

class GridButton : public QWidget {
    Q_OBJECT
public:
    explicit GridButton(QWidget* parent = nullptr);

    grid::DataGrid& engine() { return m_grid; }
    int setDataObject(const QString& name);

    QString Describe(const QString& request) const { return m_grid.Describe(request); }
    QString Modify(const QString& assignments);
    std::optional<QString> objectProperty(const QString& path) const { return m_grid.property(path); }
    bool setObjectProperty(const QString& path, const QString& value);

    QSize sizeHint() const override;
    // The object drawn topmost at a point of the widget, "" for none.
    QString objectAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect objectRect(const QString& name) const;
    bool shown(const QString& name) const;
    void changed();

    grid::DataGrid m_grid;
    bool m_pressed = false; // cb_1 is held down
};

} // namespace gridview

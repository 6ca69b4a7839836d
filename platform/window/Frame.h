#pragma once
// The MDI frame: a main window whose client area holds the sheets, with a status line for
// micro help. Sheets open with OpenSheet / OpenSheetWithParm and the call returns at once.
// The sheet walk answers the top sheet first (GetFirstSheet) and then each one below it
// (GetNextSheet). Closing the frame asks its own closequery, then closes each sheet (whose
// closequery may refuse, which keeps the frame open), then runs the frame's close event.

#include "platform/window/Window.h"

#include <QMainWindow>
#include <QString>

class QMdiArea;

namespace rt {

enum class ArrangeOpen { Original, Cascaded, Layered };
enum class ArrangeType { Cascade = 0, Layer = 1, Tile = 2, TileHorizontal = 3, Icons = 4 };

class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    QMdiArea* clientArea() const { return m_area; }
    void SetMicroHelp(const QString& text);
    QString microHelp() const { return m_microHelp; }

    QList<Window*> sheets() const; // top first
    Window* GetFirstSheet() const;
    Window* GetNextSheet(const Window* sheet) const;
    void ArrangeSheets(ArrangeType arrange);

    Q_INVOKABLE virtual void open();
    Q_INVOKABLE virtual void close();
    Q_INVOKABLE virtual void closequery();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* m_area;
    QString m_microHelp;
    bool m_closed = false;
};

// Runs the frame's open event and shows it.
int Open(Frame* frame);

int OpenSheet(Window* sheet, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);
int OpenSheetWithParm(
    Window* sheet, const QString& parm, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);
int OpenSheetWithParm(
    Window* sheet, QObject* parm, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);

} // namespace rt

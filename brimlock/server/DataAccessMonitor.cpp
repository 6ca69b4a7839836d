/*
 * Builds the monitor window at fixed coordinates from small helpers that make labels, read-only
 * fields and arrow pairs, then keeps it in step with the data module. Arrow clicks go to the
 * module's click handlers, and the window then rereads the module's display. The module also calls
 * Refresh through the observer registered here whenever it changes the display. The window owns no
 * data: each refresh rewrites every field from the display, and the observer has to be removed
 * before the window goes.
 */
#include "brimlock/server/DataAccessMonitor.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    // The designed widths fit the designed font; with a substitute the text must not be clipped.
    if (l->sizeHint().width() > w)
        l->resize(l->sizeHint().width(), h);
    return l;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w, int h)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, h);
    // The fields are output only: being read-only with no focus, the user can neither edit them
    // nor tab into them.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An up-down control: two arrow buttons stacked in the given place.
void upDown(
    QWidget* parent, int x, int y, int w, int h, const std::function<void(TDataModule1::Button)>& clicked)
{
    auto* up = new QToolButton(parent);
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(x, y, w, h / 2);
    auto* down = new QToolButton(parent);
    down->setArrowType(Qt::DownArrow);
    // The lower button takes h - h/2 so that an odd height is still filled exactly: 39 gives an
    // upper button of 19 and a lower one of 20 starting at y + 19.
    down->setGeometry(x, y + h / 2, w, h - h / 2);
    // The up arrow steps with Next and the down arrow with Previous, and both go through the same
    // callback.
    QObject::connect(up, &QToolButton::clicked, parent, [clicked] { clicked(TDataModule1::Button::Next); });
    QObject::connect(
        down, &QToolButton::clicked, parent, [clicked] { clicked(TDataModule1::Button::Previous); });
}

} // namespace

DataAccessMonitor::DataAccessMonitor(TDataModule1* module, QWidget* parent)
    : QWidget(parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("DataModule1"));
    setWindowTitle(QStringLiteral("Data Access Server"));
    setFixedSize(632, 199);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    QLabel* title = label(this, QStringLiteral("Data Access Monitor"), 208, 0, 183, 23);
    title->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Arial Black"));
    heading.setPixelSize(16);
    title->setFont(heading);
    title->setStyleSheet(QStringLiteral("color: teal"));

    auto* panel1 = new QFrame(this);
    panel1->setGeometry(0, 24, 640, 177);
    label(panel1, QStringLiteral("Database Index"), 10, 9, 75, 13);
    label(panel1, QStringLiteral("Database Count"), 162, 10, 77, 13);
    label(panel1, QStringLiteral("Database Name"), 290, 10, 77, 13);
    label(panel1, QStringLiteral("Connected"), 425, 11, 52, 13);
    DatabaseIndex = edit(panel1, 8, 25, 121, 21);
    DatabaseCount = edit(panel1, 160, 25, 121, 21);
    DatabaseName = edit(panel1, 290, 25, 121, 21);
    DatabaseConnected = edit(panel1, 424, 25, 121, 21);
    upDown(panel1, 599, 8, 26, 39, [this](TDataModule1::Button b) {
        m_module->UpDown1Click(b);
        Refresh();
    });

    auto* panel2 = new QFrame(panel1);
    panel2->setGeometry(0, 52, 633, 117);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label(panel2, QStringLiteral("Query Index"), 8, 17, 57, 13);
    label(panel2, QStringLiteral("Query Statement"), 136, 1, 79, 13);
    label(panel2, QStringLiteral("Query Count"), 8, 57, 59, 13);
    QueryIndex = edit(panel2, 7, 31, 121, 21);
    QueryCount = edit(panel2, 7, 71, 121, 21);
    QueryStatement = new QPlainTextEdit(panel2);
    QueryStatement->setGeometry(135, 15, 458, 85);
    QueryStatement->setReadOnly(true);
    QueryStatement->setFocusPolicy(Qt::NoFocus);
    upDown(panel2, 598, 37, 26, 39, [this](TDataModule1::Button b) {
        m_module->UpDown2Click(b);
        Refresh();
    });

    // This is registered only after every field exists, because the observer runs Refresh, which
    // writes to all of them; the call below fills the fields before any change arrives.
    m_module->SetDisplayObserver([this] { Refresh(); });
    Refresh();
}

DataAccessMonitor::~DataAccessMonitor()
{
    // The module outlives the window, so the observer must be cleared here, or the next display
    // change would call Refresh on a destroyed window.
    m_module->SetDisplayObserver(nullptr);
}

void DataAccessMonitor::Refresh()
{
    // The display's dataSource is kept by the module but not shown in this window.
    const TDataModule1::Display& d = m_module->GetDisplay();
    DatabaseIndex->setText(d.databaseIndex);
    DatabaseCount->setText(d.databaseCount);
    DatabaseName->setText(d.databaseName);
    DatabaseConnected->setText(d.databaseConnected);
    QueryIndex->setText(d.queryIndex);
    QueryCount->setText(d.queryCount);
    QueryStatement->setPlainText(d.queryStatement);
}

/*
 * Runs the register monitor windows and the table through which register results reach them. A
 * result is packed into two words by EncodeRegisterMessage, posted as an event, and unpacked in
 * event(), which hands it to CommandCompleteMessage or CommandFailMessage. A completed read stores
 * its value, redraws and asks GetRegisterInfo for the next step, which MoveStateAndPosition picks;
 * a failed read repeats the same step. When a walk reaches Done, the single-shot refresh timer
 * starts and Refresh begins the next walk.
 */
#include "diag/monitor.h"

#include "diag/dlu.h"
#include "diag/parse.h"
#include "diag/placement.h"
#include "platform/core/CLibrary.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QScreen>
#include <QTime>
#include <QTimer>

// Shared by every monitor: an entry with a null monitor has no window, whatever its address holds.
MonitorEntry monitorList[kMonitorCount];

// An entry whose monitor was destroyed keeps its address but never matches, because the monitor
// must be non-null.
MonitorDialog* FindMonitor(std::uint32_t address)
{
    for (const MonitorEntry& e : monitorList)
        if (e.address == address && e.monitor)
            return e.monitor;
    return nullptr;
}

// Only the low byte of the value survives, so 300 goes out as 44. A static general read at
// position 5 gives first 3 and second 0x500 plus that byte.
void EncodeRegisterMessage(
    const kivwin::KivRegisterPosition& cmd, std::uint32_t& first, std::uint32_t& second)
{
    first = (cmd.staticReg ? 1u : 0u) | (cmd.generalReg ? 2u : 0u);
    second = (cmd.value & 0xFFu) | (std::uint32_t(cmd.position) << 8);
}

// Position comes from bits 8-15, so it can reach 255; CommandCompleteMessage checks it against
// kPositions.
void DecodeRegisterMessage(
    std::uint32_t first, std::uint32_t second, bool& isStatic, bool& general, int& position, int& value)
{
    isStatic = first & 1u;
    general = first & 2u;
    position = int((second >> 8) & 0xFFu);
    value = int(second & 0xFFu);
}

// The monitor handles the result later, from its event loop in event(), not during this call.
void PostRegisterMessage(MonitorDialog* monitor, bool complete, const kivwin::KivRegisterPosition& cmd)
{
    std::uint32_t first, second;
    EncodeRegisterMessage(cmd, first, second);
    QCoreApplication::postEvent(monitor,
        new RegisterMessageEvent(
            complete ? RegisterMessageEvent::kComplete : RegisterMessageEvent::kFail, first, second));
}

void PostNodeAnswered(MonitorDialog* monitor, bool answered)
{
    QCoreApplication::postEvent(monitor, new NodeAnsweredEvent(answered));
}

namespace {

QLineEdit* edit(QWidget* parent, int x, int y)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(dlu(parent, x, y, 22, 12));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QListWidget* list(QWidget* parent, int x, int y)
{
    auto* l = new QListWidget(parent);
    l->setGeometry(dlu(parent, x, y, 100, 80));
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return l;
}

void label(QWidget* parent, const char* text, int x, int y)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setGeometry(dlu(parent, x, y, 64, 8));
}

QString pair(int major, int minor)
{
    return major == -1 || minor == -1 ? QStringLiteral("??") : rt::formatC("%d.%d", major, minor);
}

QString count(int n)
{
    return n == -1 ? QStringLiteral("??") : rt::formatC("%d", n);
}

// Only the lines that changed are touched: the monitor reads its registers again and again, and the
// technician's place in a list (its scroll position, the line chosen) must stay.
void setLines(QListWidget* list, const QStringList& lines)
{
    // Items past the list's end are appended; existing items are rewritten only when their text
    // differs.
    for (int i = 0; i < lines.size(); ++i) {
        if (i >= list->count())
            list->addItem(lines[i]);
        else if (list->item(i)->text() != lines[i])
            list->item(i)->setText(lines[i]);
    }
    // Surplus items are removed from the end: a list of 5 given 3 lines loses its last 2.
    while (list->count() > lines.size())
        delete list->takeItem(list->count() - 1);
}

// The palette with its text in the colour given.
QPalette withText(QPalette palette, const QColor& color)
{
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    return palette;
}

} // namespace

// Without a parser there is no register manager, and GetRegisterInfo then never sends a request.
MonitorDialog::MonitorDialog(QWidget* parent, Parser* parser, std::uint32_t addr, const QString* titleText)
    : QDialog(parent)
    , address(addr)
    , title(titleText ? *titleText : QString())
    , hasTitle(titleText != nullptr)
    , parentWindow(parent)
    , parentParser(parser)
    , kivRegisterManager(parser ? parser->GetRegisterManager() : nullptr)
{
    // -1 marks a position not yet read; UpdateDisplay lists only the other positions.
    for (int i = 0; i < kPositions; ++i)
        staticGeneralArray[i] = staticSpecificArray[i] = dynamicGeneralArray[i] = dynamicSpecificArray[i]
            = -1;
    setWindowTitle("Monitor Address xxxxxxxx");
    QFont f = font();
    f.setPointSize(7);
    setFont(f);
    setFixedSize(dlu(this, 0, 0, 227, 251).size());
    label(this, "Firmware Version", 22, 4);
    firmwareRevEdit = edit(this, 86, 2);
    label(this, "Kiv Revision", 22, 18);
    kivRevEdit = edit(this, 86, 16);
    label(this, "# Inv Positions", 128, 6);
    numInvPosEdit = edit(this, 198, 4);
    label(this, "# Static General", 22, 38);
    numStaticGeneralEdit = edit(this, 86, 36);
    staticGeneralListBox = list(this, 8, 52);
    label(this, "# Dynamic General", 128, 38);
    numDynamicGeneralEdit = edit(this, 198, 36);
    dynamicGeneralListBox = list(this, 120, 52);
    label(this, "# Static Specific", 24, 139);
    numStaticSpecificEdit = edit(this, 86, 137);
    staticSpecificListBox = list(this, 8, 152);
    label(this, "# Dynamic Specific", 128, 139);
    numDynamicSpecificEdit = edit(this, 198, 137);
    dynamicSpecificListBox = list(this, 120, 152);
    answerText = new QLabel(this);
    answerText->setGeometry(dlu(this, 8, 237, 211, 10));
    // Single-shot: only GetRegisterInfo starts it, when a walk reaches Done, so it runs only
    // between walks.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    connect(m_refresh, &QTimer::timeout, this, &MonitorDialog::Refresh);
}

// Only a finished walk is restarted. GetRegisterInfo(false) moves Startup on to GetNumSG at
// position 4, so no request is ever sent in the Startup state.
void MonitorDialog::Refresh()
{
    if (monitorState != Done)
        return;
    monitorState = Startup;
    monitorPosition = 0;
    GetRegisterInfo(false);
}

MonitorDialog::~MonitorDialog()
{
    // The table must never point at a monitor that is gone; the address stays until the parser clears it.
    for (MonitorEntry& e : monitorList)
        if (e.monitor == this)
            e.monitor = nullptr;
}

// SetupWindow, and with it the first walk, runs at the first show only; hiding and showing the
// window again leaves the walk alone.
void MonitorDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_setUp) {
        m_setUp = true;
        SetupWindow();
    }
}

void MonitorDialog::SetupWindow()
{
    placeBesideParent(this, parentWindow);
    setWindowTitle(
        hasTitle ? title : rt::formatC("Monitoring Address %.8lx", static_cast<unsigned long>(address)));
    UpdateDisplay();
    GetRegisterInfo(false);
}

// The GetNum states read static general positions 4 to 7, the four counts; each kind is then read
// from position 0. With numStaticGeneral 3 the walk reads 0, 1 and 2, then GetSS at 0. A count of
// 0 or -1 still reads position 0 once.
void MonitorDialog::MoveStateAndPosition()
{
    // The walk of a kind ends at its count or at the last position the arrays hold.
    auto next = [this](int countOfKind, MonitorState nextState) {
        if (monitorPosition < countOfKind - 1 && monitorPosition < kPositions - 1) {
            ++monitorPosition;
        } else {
            monitorState = nextState;
            monitorPosition = 0;
        }
    };
    switch (monitorState) {
    case Startup:
        monitorState = GetNumSG;
        monitorPosition = 4;
        break;
    case GetNumSG:
        monitorState = GetNumSS;
        monitorPosition = 5;
        break;
    case GetNumSS:
        monitorState = GetNumDG;
        monitorPosition = 6;
        break;
    case GetNumDG:
        monitorState = GetNumDS;
        monitorPosition = 7;
        break;
    case GetNumDS:
        monitorState = GetSG;
        monitorPosition = 0;
        break;
    case GetSG:
        next(numStaticGeneral, GetSS);
        break;
    case GetSS:
        next(numStaticSpecific, GetDG);
        break;
    case GetDG:
        next(numDynamicGeneral, GetDS);
        break;
    case GetDS:
        next(numDynamicSpecific, Done);
        break;
    case Done:
        monitorPosition = 0;
        break;
    }
}

// When repeat is true the current state and position are kept, for a read that failed; otherwise
// the walk first moves one step.
void MonitorDialog::GetRegisterInfo(bool repeat)
{
    if (!repeat)
        MoveStateAndPosition();
    if (!kivRegisterManager)
        return;
    if (monitorState == Done) {
        m_refresh->start(m_refreshMs);
        return;
    }
    // If a read was sent 120 ms ago and has already failed, it waits 380 ms more. A first request,
    // or one older than kRepeatSpacingMs, goes at once.
    const qint64 wait = repeat && m_sinceRequest.isValid() ? kRepeatSpacingMs - m_sinceRequest.elapsed() : 0;
    if (wait > 0) {
        const MonitorState state = monitorState;
        const int position = monitorPosition;
        // The delayed send fires only if no later result has moved the walk since. With this as
        // its context, it is dropped if the monitor is destroyed first.
        QTimer::singleShot(int(wait), this, [this, state, position] {
            if (monitorState == state && monitorPosition == position)
                SendRequest();
        });
        return;
    }
    SendRequest();
}

// The state picks the register kind: the counts and GetSG read static general, GetSS static
// specific, GetDG dynamic general, and GetDS dynamic specific.
void MonitorDialog::SendRequest()
{
    bool general = false, isStatic = false;
    switch (monitorState) {
    case Startup:
    case GetNumSG:
    case GetNumSS:
    case GetNumDG:
    case GetNumDS:
    case GetSG:
        general = isStatic = true;
        break;
    case GetSS:
        isStatic = true;
        break;
    case GetDG:
        general = true;
        break;
    case GetDS:
        break;
    case Done:
        return;
    }
    m_sinceRequest.start();
    ++requests;
    kivRegisterManager->Enqueue(std::make_unique<kivwin::KivRegisterPosition>(
        address, static_cast<std::uint8_t>(monitorPosition), general, isStatic, false, 0, kReadTimeoutMs));
}

// Results come both from the walk's reads and from values the node reports on its own; a position
// of 80 or more is dropped before it can index the arrays.
int MonitorDialog::CommandCompleteMessage(std::uint32_t first, std::uint32_t second)
{
    bool isStatic, general;
    int position, value;
    DecodeRegisterMessage(first, second, isStatic, general, position, value);
    if (position >= kPositions)
        return 1;
    // Static general positions 0 to 8 also fill the named fields: the firmware and Kiv revisions
    // at 0-3, the four counts at 4-7, and the inventory count at 8.
    if (isStatic && general) {
        int* fields[] = { &firmwareRevMajor, &firmwareRevMinor, &kivRevMajor, &kivRevMinor, &numStaticGeneral,
            &numStaticSpecific, &numDynamicGeneral, &numDynamicSpecific, &numInventoryPos };
        if (position < 9)
            *fields[position] = value;
    }
    int* array = isStatic ? (general ? staticGeneralArray : staticSpecificArray)
                          : (general ? dynamicGeneralArray : dynamicSpecificArray);
    array[position] = value;
    UpdateDisplay();
    // Any result that arrives while a walk runs moves the walk one step; after Done a result only
    // redraws.
    if (monitorState != Done)
        GetRegisterInfo(false);
    return 1;
}

// A failed read is asked again at the same step, with no limit; after Done a failure is ignored.
int MonitorDialog::CommandFailMessage(std::uint32_t, std::uint32_t)
{
    if (monitorState != Done)
        GetRegisterInfo(true);
    return 1;
}

void MonitorDialog::NodeAnswered(bool answered)
{
    // Colours go through the palette: a style sheet, once cleared, would leave the widgets in the
    // application's font instead of the monitor's small one.
    const QString now = QTime::currentTime().toString("HH:mm:ss");
    // An answer always refreshes the time. Silence rewrites the line only on its first report, so
    // the time shown is when the node fell silent.
    if (answered) {
        answerText->setText("Last answer at " + now + ".");
        answerText->setPalette(palette());
    } else if (answering) {
        answerText->setText("No answer since " + now + ": the values shown are old.");
        answerText->setPalette(withText(palette(), kOldNoticeColor));
    }
    if (answering == answered)
        return;
    answering = answered;
    const QPalette values = answered ? palette() : withText(palette(), kOldValueColor);
    for (QWidget* w : std::initializer_list<QWidget*> { firmwareRevEdit, kivRevEdit, numInvPosEdit,
             numStaticGeneralEdit, numStaticSpecificEdit, numDynamicGeneralEdit, numDynamicSpecificEdit,
             staticGeneralListBox, staticSpecificListBox, dynamicGeneralListBox, dynamicSpecificListBox })
        w->setPalette(values);
}

// While a count is -1 its list stays empty; otherwise every read position up to kPositions is
// listed, as in "Position 3 -- Value 17", whatever the count says.
void MonitorDialog::UpdateDisplay()
{
    firmwareRevEdit->setText(pair(firmwareRevMajor, firmwareRevMinor));
    kivRevEdit->setText(pair(kivRevMajor, kivRevMinor));
    numInvPosEdit->setText(count(numInventoryPos));
    struct Kind {
        QLineEdit* edit;
        QListWidget* list;
        int count;
        const int* array;
    } kinds[] = {
        { numStaticGeneralEdit, staticGeneralListBox, numStaticGeneral, staticGeneralArray },
        { numStaticSpecificEdit, staticSpecificListBox, numStaticSpecific, staticSpecificArray },
        { numDynamicGeneralEdit, dynamicGeneralListBox, numDynamicGeneral, dynamicGeneralArray },
        { numDynamicSpecificEdit, dynamicSpecificListBox, numDynamicSpecific, dynamicSpecificArray },
    };
    for (const Kind& k : kinds) {
        k.edit->setText(count(k.count));
        QStringList lines;
        for (int i = 0; k.count != -1 && i < kPositions; ++i)
            if (k.array[i] != -1)
                lines << rt::formatC("Position %d -- Value %d", i, k.array[i]);
        setLines(k.list, lines);
    }
}

bool MonitorDialog::event(QEvent* e)
{
    // A completed read counts as an answer before it is stored; a failed read does not mark the
    // node silent, only NodeAnsweredEvent does.
    if (e->type() == RegisterMessageEvent::kComplete || e->type() == RegisterMessageEvent::kFail) {
        auto* m = static_cast<RegisterMessageEvent*>(e);
        if (e->type() == RegisterMessageEvent::kComplete) {
            NodeAnswered(true);
            CommandCompleteMessage(m->first, m->second);
        } else {
            CommandFailMessage(m->first, m->second);
        }
        return true;
    }
    if (e->type() == NodeAnsweredEvent::kType) {
        NodeAnswered(static_cast<NodeAnsweredEvent*>(e)->answered);
        return true;
    }
    return QDialog::event(e);
}

// Unlike the destructor, the close box also clears the address; deleteLater destroys the window
// after this event returns.
void MonitorDialog::closeEvent(QCloseEvent* e)
{
    // The close box: the entry is free for a later MONITOR; the parser no longer owns this window.
    for (MonitorEntry& entry : monitorList)
        if (entry.monitor == this)
            entry = MonitorEntry {};
    e->accept();
    deleteLater();
}

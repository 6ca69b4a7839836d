/*
 * Runs one script, from a file or a node's built-in text, line by line through a Parser, shows
 * each line sent and logs a summary. A single-shot timer drives EvTimer, which acts on state: 0
 * sends lines or polls a waiting command, 1 counts down a delay or waits while paused, and 2
 * handles the end of the input. The parser reports each ended command to CommandEnded, which
 * tallies the RunResult and may ask whether to stop. EndRun is reached from the end of the script,
 * Abort, Escape, the close box or a failed start; it logs the result once and closes the dialog
 * through a queued call.
 */
#include "diag/kivscript.h"

#include "diag/dlu.h"
#include "diag/nodescripts.h"
#include "diag/parse.h"
#include "diag/placement.h"
#include "platform/core/CLibrary.h"
#include "platform/object/MessageBox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <new>

tolvexScriptRunDlg::tolvexScriptRunDlg(QWidget* parent, const QString& name, const QString& fileName,
    bool cont, int port, buslog::DLogger* parentLogger, QObject* app, const QString& addr)
    : QDialog(parent)
    , buslog::DLogger(7, "tolvex::runScript", parentLogger)
    , parentWindow(parent)
    , testName(name)
    , inputFileName(fileName)
    , countFileName(kCountFile)
    , comPort(port)
    , continous(cont)
    , address(addr)
    , parentApp(app)
    , m_timer(new QTimer(this))
{
    // Each start gives one tick, and every path that wants another tick re-arms the timer through
    // SetTimer.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { EvTimer(kTimerId); });
    setWindowTitle("Running Script");
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 250, 190).size());
    nameCtrl = new QLabel("Script Name:", this);
    nameCtrl->setGeometry(dlu(this, 8, 6, 234, 9));
    inputCtrl = new QLabel("Input File:", this);
    inputCtrl->setGeometry(dlu(this, 8, 17, 234, 9));
    continousCtrl = new QLabel("Running Forever    Count XX", this);
    continousCtrl->setGeometry(dlu(this, 8, 28, 234, 9));
    auto* label = new QLabel("Commands Processed", this);
    label->setGeometry(dlu(this, 8, 40, 120, 9));
    sendBox = new QListWidget(this);
    sendBox->setGeometry(dlu(this, 8, 50, 234, 100));
    actionCtrl = new QLabel("Action:", this);
    actionCtrl->setGeometry(dlu(this, 8, 154, 234, 9));
    pauseButton = new QPushButton("&Pause", this);
    pauseButton->setGeometry(dlu(this, 60, 168, 50, 14));
    pauseButton->setDefault(true);
    abortButton = new QPushButton("&Abort", this);
    abortButton->setGeometry(dlu(this, 140, 168, 50, 14));
    connect(pauseButton, &QPushButton::clicked, this, &tolvexScriptRunDlg::HandlePauseButton);
    connect(abortButton, &QPushButton::clicked, this, &tolvexScriptRunDlg::HandleAbortButton);
}

tolvexScriptRunDlg::~tolvexScriptRunDlg()
{
    parser.reset(); // ends the layers and the monitors while this window still exists
    inFile.reset();
    if (timerRunning)
        KillTimer(kTimerId);
}

void tolvexScriptRunDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The parser and the input are set up on the first show only; later show events change
    // nothing.
    if (!m_setUp) {
        m_setUp = true;
        SetupWindow();
    }
}

// The id is ignored because there is a single timer. timerRunning records whether the timer is
// armed, for the destructor and the abort path.
void tolvexScriptRunDlg::SetTimer(int, int ms)
{
    timerRunning = true;
    m_timer->start(ms);
}

void tolvexScriptRunDlg::KillTimer(int)
{
    timerRunning = false;
    m_timer->stop();
}

QString RunResult::Text(const QString& testName) const
{
    static const char* const kEnds[] = { "finished", "aborted", "stopped after a command got no answer" };
    // The wording is picked from kEnds using the End value as the index. An unnamed finished run
    // with 5 passed commands reads "Script: finished.", then "Commands carried out: 5. Failed:
    // 0.".
    QString text = QString("%1: %2.").arg(testName.isEmpty() ? "Script" : testName, kEnds[int(end)]);
    if (runs > 1)
        text += QString("\nRuns completed: %1.").arg(runs);
    text += QString("\n\nCommands carried out: %1. Failed: %2.").arg(passed).arg(failures.size());
    for (int i = 0; i < failures.size() && i < kFailuresListed; ++i)
        text += "\n" + failures[i];
    if (failures.size() > kFailuresListed)
        text += QString("\n... and %1 more (see the log).").arg(failures.size() - kFailuresListed);
    if (refusedLines)
        text += QString("\nLines refused (Parser Error): %1.").arg(refusedLines);
    if (leftOnTheBus)
        text += QString("\nCommands still on the bus when the run ended, never confirmed: %1.")
                    .arg(leftOnTheBus);
    return text;
}

// Tallies each command as it ends. It returns false for a success and true for every failure,
// whether or not a box is shown.
bool tolvexScriptRunDlg::CommandEnded(const CommandOutcome& outcome)
{
    if (outcome.failed())
        result.failures << outcome.Describe();
    else
        ++result.passed;
    // m_finishing means the input ran out while commands were still on the bus, so the last of
    // them to end finishes the run here.
    if (m_finishing && !ended && parser->CommandsOnTheBus() == 0)
        EndRun(RunResult::End::Finished);
    if (!outcome.failed())
        return false;
    // The connection layer shows nothing for a failed open (its notices are off); after the last line
    // there is nothing left to hold: the result tells.
    if (outcome.layerText.isEmpty() || m_finishing || ended)
        return true;
    // No answer, or none that could be read: the rest of the script would fare no better.
    const bool ask = outcome.silent() || outcome.unreadable();
    const QString question = outcome.silent() ? "\n\nThe node or the line may be dead. Stop the script?"
        : ask                                 ? "\n\nStop the script?"
                                              : "";
    // The modal box's event loop still delivers timer ticks. m_holding makes EvTimer skip them and
    // note the miss instead of sending more lines.
    m_holding = true;
    const int answer = rt::MessageBox("Tolvex", outcome.layerText + "\n\n" + outcome.Describe() + question,
        ask ? rt::Icon::Exclamation : rt::Icon::None, ask ? rt::Buttons::YesNo : rt::Buttons::OK);
    m_holding = false;
    // When the box asked, an answer of 1 ends the run as Stopped and drops any pending tick.
    // Otherwise a tick missed during the box is made up at once with a zero delay.
    if (ask && answer == 1) {
        EndRun(RunResult::End::Stopped);
        if (timerRunning)
            KillTimer(kTimerId);
    } else if (m_tickMissed && !ended) {
        m_tickMissed = false;
        SetTimer(kTimerId, 0);
    }
    return true;
}

QString tolvexScriptRunDlg::RunName() const
{
    // An unnamed file script is named by its file name without folder, so scripts/ping.txt gives
    // ping.txt.
    if (!testName.isEmpty() || BuiltIn())
        return testName;
    return QFileInfo(inputFileName).fileName();
}

void tolvexScriptRunDlg::EndRun(RunResult::End end)
{
    // Only the first call records the result and closes the dialog; later calls only set state.
    if (!ended) {
        result.end = end;
        if (parser) {
            result.refusedLines = parser->lineErrors;
            result.leftOnTheBus = parser->CommandsOnTheBus();
        }
        // A run that never read a line is not logged. result.clean() chooses between a message
        // entry and an error entry.
        if (result.started)
            EmitToStatusLog(result.clean() ? "message" : "error", result.Text(RunName()).toStdString());
        ended = true;
        // done is queued so that the dialog closes only after the current handler, possibly the
        // parser's own callback, has returned. It calls QDialog::done directly, so the reject
        // override is not entered again.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        // The parent, if any, is told by method name through a queued call.
        if (parentWindow)
            QMetaObject::invokeMethod(parentWindow, "EndTestMessage", Qt::QueuedConnection);
    }
    // state is set to 2 on every call.
    state = 2;
}

void tolvexScriptRunDlg::SetupWindow()
{
    try {
        placeOverParent(this, parentWindow);
        nameCtrl->setText(testName);
        inputCtrl->setText(BuiltIn() ? QString("Input File: built-in test of node %1").arg(address)
                                     : QString("Input File: %1").arg(inputFileName));
        continousCtrl->setText(continous ? "Running Forever    " : "");
        QFont listFont("Courier New");
        listFont.setPixelSize(11);
        listFont.setWeight(QFont::Normal);
        sendBox->setFont(listFont);
        // The second argument passes this dialog as the parser's logger, since the dialog is
        // itself a DLogger.
        parser = std::make_unique<Parser>(this, this, comPort, this);
        parser->onOutcome = [this](const CommandOutcome& outcome) { return CommandEnded(outcome); };
        if (!parser->IsReady())
            EndRun();
        else
            InitInputStream();
    } catch (const std::bad_alloc&) {
        rt::MessageBox("Fatal Error", "Not enough memory available.", rt::Icon::StopSign);
        EndRun();
    } catch (const std::exception& e) {
        rt::MessageBox("Fatal Error (xmsg)", QString::fromLatin1(e.what()), rt::Icon::StopSign);
        EndRun();
    }
    // The first tick is armed even after a failed start. EndRun has then set state to 2 and ended,
    // so that tick does nothing.
    SetTimer(kTimerId, 1000);
}

bool tolvexScriptRunDlg::InitInputStream()
{
    // Every run, including each repeat of a continuous run, starts at state 0 with the line count
    // and the end flag cleared.
    delayTime = 0;
    state = 0;
    m_eof = false;
    m_lineNumber = 0;
    if (BuiltIn()) {
        const char* text = BuiltInScript(BuiltInScriptFor(address));
        // The built-in text is cut to kBuiltInLength - 1 characters; a missing or empty text ends
        // the run.
        bigString = text ? std::string(text).substr(0, kBuiltInLength - 1) : std::string();
        bigStringPlace = 0;
        if (bigString.empty()) {
            rt::MessageBox(
                "Error", "Could not load the proper resource\n\nAborting test.", rt::Icon::StopSign);
            EndRun();
            return false;
        }
        return true;
    }
    // In a continuous run the file is opened anew, so each repeat reads it from the start.
    inFile = std::make_unique<QFile>(inputFileName);
    if (inputFileName.isEmpty() || !inFile->open(QIODevice::ReadOnly)) {
        inFile.reset();
        rt::MessageBox(
            "Error", QString("Can not find the input file %1.").arg(inputFileName), rt::Icon::None);
        EndRun();
        return false;
    }
    return true;
}

QString tolvexScriptRunDlg::LinePlace() const
{
    return QString("Line %1 of %2")
        .arg(m_lineNumber)
        .arg(BuiltIn() ? "the built-in test of node " + address : QFileInfo(inputFileName).fileName());
}

void tolvexScriptRunDlg::GetInputData()
{
    lineBuf.clear();
    // The count rises on every read, so blank lines and the final empty read are counted too.
    ++m_lineNumber;
    if (BuiltIn()) {
        if (bigStringPlace < bigString.size()) {
            // bigStringPlace is left on the line feed that ended the previous line, and it is
            // stepped over here. Two line feeds in a row therefore give an empty line.
            if (bigString[bigStringPlace] == '\n')
                ++bigStringPlace;
            const std::size_t end = std::min(bigString.find('\n', bigStringPlace), bigString.size());
            lineBuf = bigString.substr(bigStringPlace, end - bigStringPlace);
            bigStringPlace = end;
            const std::string hex = "0x" + address.toLatin1().toStdString();
            // Each "%s" becomes 0x followed by the address, and the search resumes after the
            // inserted text. With address 2a, "ping %s" gives "ping 0x2a".
            for (std::size_t at = lineBuf.find("%s"); at != std::string::npos;
                 at = lineBuf.find("%s", at + hex.size()))
                lineBuf.replace(at, 2, hex);
        }
        return;
    }
    if (!inFile)
        return;
    char c;
    bool cut = false;
    for (;;) {
        // A failed read counts as the end of the input. The characters gathered so far still form
        // the last line.
        if (!inFile->getChar(&c)) {
            m_eof = true;
            break;
        }
        if (c == '\n')
            break;
        if (int(lineBuf.size()) < kLineLength - 1) {
            lineBuf += c;
        } else if (!cut) {
            cut = true; // the rest of an over-long line is dropped, never run as a line of its own
        }
    }
    // Text mode: a carriage return before the line feed is not part of the line.
    if (!lineBuf.empty() && lineBuf.back() == '\r' && !cut)
        lineBuf.pop_back();
    if (cut)
        EmitToStatusLog(
            "error", "A script line longer than 511 characters was cut: " + lineBuf.substr(0, 40) + "...");
}

bool tolvexScriptRunDlg::InputDataEof() const
{
    if (BuiltIn())
        return bigStringPlace >= bigString.size();
    // Without an open file, the input counts as ended.
    return !inFile || m_eof;
}

void tolvexScriptRunDlg::AddLine(const QString& line)
{
    // The list keeps at most kListLines entries, dropping the oldest first. takeItem hands each
    // item over, so it is deleted here.
    while (sendBox->count() >= kListLines)
        delete sendBox->takeItem(0);
    sendBox->addItem(line);
    sendBox->setCurrentRow(sendBox->count() - 1);
}

void tolvexScriptRunDlg::EvTimer(int id)
{
    if (id != kTimerId)
        return;
    // The tick is spent here: KillTimer clears timerRunning, and each branch below re-arms the
    // timer only if it needs another tick.
    KillTimer(kTimerId);
    if (m_holding) {
        m_tickMissed = true; // the box about a failed command decides how to go on
        return;
    }
    if (state == 0 && parser) {
        actionCtrl->setText("Sending Data.");
        // An input already at its end, such as an empty file, goes straight to state 2 without
        // reading a line. result.started then stays false and nothing is logged.
        if (InputDataEof())
            state = 2;
        // Lines are sent one after another within this tick while the parser takes more. A line
        // whose command waits ends the loop, and so does anything that changes state during Parse,
        // such as DelayTime.
        while (state == 0 && !ended) {
            if (parser->ReadyForMore()) {
                GetInputData();
                result.started = true;
                // The line that reached the end is still sent, because state 2 only stops the loop
                // after it.
                if (InputDataEof())
                    state = 2;
                // Blank lines are not shown, logged or parsed.
                if (lineBuf.empty())
                    continue;
                const QString shown = QString::fromLatin1(lineBuf.data(), qsizetype(lineBuf.size()));
                AddLine(shown);
                EmitToStatusLog("message", lineBuf);
                parser->Parse(lineBuf, LinePlace());
                if (parser->GetCommandCancelled()) {
                    HandleAbortButton();
                    break;
                }
                if (!parser->ReadyForMore())
                    break;
            } else {
                // While a command still waits, an empty line polls it.
                parser->Parse(std::string());
                if (!parser->ReadyForMore())
                    break;
            }
        }
        // While a command waits, it is polled again every 200 ms.
        if (!parser->ReadyForMore() && !ended)
            SetTimer(kTimerId, 200);
    } else if (state == 1) {
        // DelayTime(3) shows 3 seconds and arms a tick; the next two ticks show 2 and 1. The third
        // tick clears the delay and arms an immediate tick that resumes sending, about three
        // seconds in all. A delayTime of -1 (paused) arms no tick.
        if (delayTime > 1) {
            --delayTime;
            actionCtrl->setText(rt::formatC("Delaying for %u seconds.", unsigned(delayTime)));
            SetTimer(kTimerId, 1000);
        } else if (delayTime == 1) {
            delayTime = 0;
            state = 0;
            SetTimer(kTimerId, 0);
        }
    }
    if (state == 2 && !ended && !m_finishing) {
        ++result.runs;
        if (!continous) {
            // Without a repeat, the run ends at once unless commands are still on the bus. In that
            // case CommandEnded ends it when the last one ends.
            m_finishing = parser && parser->CommandsOnTheBus() > 0;
            if (m_finishing)
                actionCtrl->setText("Waiting for the last commands to end.");
            else
                EndRun(RunResult::End::Finished);
        } else {
            // A repeat starts after one second, without waiting for commands still on the bus.
            CountRun();
            if (InitInputStream())
                SetTimer(kTimerId, 1000);
        }
    }
}

// A count file holding "41" is rewritten as "42". A file with no leading number, or a new one
// created by the ReadWrite open, gets "1". A file that cannot be opened is left alone.
void tolvexScriptRunDlg::CountRun()
{
    if (countFileName.isEmpty())
        return;
    QFile f(countFileName);
    if (f.open(QIODevice::ReadWrite)) {
        const QByteArray text = f.readAll();
        const char* end = nullptr;
        const char* start = text.constData();
        quint32 n = rt::strtoul32(start, &end, 10);
        if (end == start)
            n = 0; // no number: the count starts again
        ++n;
        // The file is emptied before writing, so a shorter number leaves no old digits behind.
        f.seek(0);
        f.resize(0);
        f.write(QByteArray::number(n));
        f.close();
    }
}

void tolvexScriptRunDlg::HandlePauseButton()
{
    // Paused means state 1 with delayTime below zero, and Continue then resumes sending with an
    // immediate tick.
    if (state == 1 && delayTime < 0) {
        pauseButton->setText("&Pause");
        pauseButton->setFocus();
        state = 0;
        delayTime = 0;
        SetTimer(kTimerId, 0);
    } else {
        // Pausing during a timed delay replaces the remaining seconds with -1. The delay's pending
        // tick then finds nothing to do, and the run waits for Continue.
        pauseButton->setText("&Continue");
        pauseButton->setFocus();
        actionCtrl->setText("Pausing...");
        state = 1;
        delayTime = -1;
    }
}

void tolvexScriptRunDlg::DelayTime(int seconds)
{
    // A delay of zero or less acts as the Pause button: it pauses a running script, or continues
    // one already paused.
    if (seconds <= 0) {
        HandlePauseButton();
        return;
    }
    actionCtrl->setText(rt::formatC("Delaying for %u seconds.", unsigned(seconds)));
    SetTimer(kTimerId, 1000);
    delayTime = seconds;
    state = 1;
}

void tolvexScriptRunDlg::HandleAbortButton()
{
    // EndRun sets state to 2, so the earlier state is put back afterwards; ended alone keeps the
    // run from going on.
    const signed char keep = state;
    EndRun();
    state = keep;
    if (timerRunning)
        KillTimer(kTimerId);
}

void tolvexScriptRunDlg::reject()
{
    // Escape aborts the run instead of closing the dialog at once; the dialog closes through
    // EndRun's queued done.
    HandleAbortButton();
}

void tolvexScriptRunDlg::closeEvent(QCloseEvent* e)
{
    // The close box is refused here. The abort closes the dialog once EndRun's queued call runs,
    // and a second use finds the run already ended.
    e->ignore();
    HandleAbortButton();
}

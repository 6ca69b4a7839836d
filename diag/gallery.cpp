// The program's windows in the window gallery. The node search is shown on a port that does not open,
// so it renders the state it ends in then without touching a line.
#include "diag/kiv_comd.h"
#include "diag/kiv_find.h"
#include "diag/tolvex.h"
#include "platform/window/GalleryRegistry.h"

namespace {

int g_galleryPort = 3;
char g_galleryAddress[20];

} // namespace

RT_GALLERY_WINDOW("tolvex_main", [] { return new TTolvexDlg(nullptr); });
RT_GALLERY_WINDOW("tolvex_comport", [] { return new tolvexComPort(nullptr, &g_galleryPort); });
RT_GALLERY_WINDOW("tolvex_find", [] { return new tolvexFindDlg(nullptr, 0, g_galleryAddress, 20); });

// The script windows run against the simulated cabinet in this process.
#include "diag/kiv_testd.h"
#include "diag/kivmansnd.h"
#include "diag/kivscript.h"
#include "diag/monitor.h"
#include "diag/parse.h"
#include "tools/cabsim/SimLine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

cabsim::SimCabinet& galleryCabinet()
{
    static cabsim::SimCabinet cabinet({ 0x16000101, 0x3a000505 });
    return cabinet;
}

buslog::DLogger& galleryLogger()
{
    static buslog::DLogger logger(10, "tolvex");
    return logger;
}

void spin(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The window that owns the parser of the monitor picture; it goes with the monitor.
class MonitorHost : public QDialog {
public:
    MonitorHost()
        : parser(this, &galleryLogger(), 7, nullptr)
    {
    }
    Parser parser;
};

QString g_scriptsIni;
QString g_selName, g_selFile;
int g_selCont = 0;

} // namespace

RT_GALLERY_WINDOW("tolvex_script_select", [] {
    static QTemporaryDir dir;
    g_scriptsIni = dir.filePath("tolvex.INI");
    QFile f(g_scriptsIni);
    if (f.open(QIODevice::WriteOnly))
        f.write("[Scripts]\nScript1=Door node check,door.txt\nScript2=Pulse all outputs,pulse8.txt\n"
                "Script3=Register dump,regs.txt\n");
    f.close();
    auto* d = new tolvexTestDlg(nullptr, g_scriptsIni, &g_selName, &g_selFile, &g_selCont);
    d->listBox->setCurrentRow(1);
    return d;
});

RT_GALLERY_WINDOW("tolvex_command_entry", [] {
    galleryCabinet();
    auto* d = new tolvexManualSendDlg(nullptr, 5, &galleryLogger());
    d->show();
    d->comboBox->addItem("open 16000101");
    d->comboBox->addItem("indicate 16000101 2 1");
    // A node the cabinet does not have: the dialog waits for it.
    d->comboBox->setEditText("pulsewait 17000202 3 2");
    d->accept();
    return d;
});

RT_GALLERY_WINDOW("tolvex_runner", [] {
    galleryCabinet();
    auto* r = new tolvexScriptRunDlg(
        nullptr, "Found Address Test", QString(), false, 6, &galleryLogger(), qApp, "16000101");
    r->show();
    r->EvTimer(tolvexScriptRunDlg::kTimerId); // the first lines, up to the delay after the opening
    return r;
});

RT_GALLERY_WINDOW("tolvex_register_monitor", [] {
    galleryCabinet();
    auto* host = new MonitorHost;
    host->parser.Parse("monitor 3a000505");
    MonitorDialog* m = FindMonitor(0x3a000505);
    if (!m) {
        delete host;
        return static_cast<QWidget*>(nullptr);
    }
    spin([m] { return m->monitorState == Done; });
    QObject::connect(m, &QObject::destroyed, host, &QObject::deleteLater);
    return static_cast<QWidget*>(m);
});

/*
 * Builds the script selection dialog, fills its list from the settings file's [Scripts] records
 * and hands the choice back through the caller's pointers. Picking a row copies that script's file
 * into the file field, which the technician may edit or fill through Browse. OK or a double click
 * runs accept, which writes the name, the field's file and the continuous flag to the caller's
 * variables; Cancel leaves them untouched.
 */
#include "diag/kiv_testd.h"

#include "diag/dlu.h"
#include "diag/placement.h"
#include "platform/buslog/LogManager.h"
#include "platform/profile/Profile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

tolvexTestDlg::tolvexTestDlg(QWidget* parent, const QString& ini, QString* name, QString* file, int* cont)
    : QDialog(parent)
    , iniFileName(ini)
    , testName(name)
    , inputFileName(file)
    , continous(cont)
{
    setWindowTitle("Select A Script");
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 178, 143).size());
    (new QLabel("Script Name", this))->setGeometry(dlu(this, 6, 4, 60, 8));
    listBox = new QListWidget(this);
    listBox->setGeometry(dlu(this, 6, 14, 165, 60));
    (new QLabel("Script Data Filename", this))->setGeometry(dlu(this, 9, 80, 70, 8));
    testEdit = new QLineEdit(this);
    testEdit->setGeometry(dlu(this, 9, 90, 117, 12));
    browseButton = new QPushButton("&Browse...", this);
    browseButton->setGeometry(dlu(this, 128, 89, 42, 14));
    browseButton->setAutoDefault(false);
    contCheck = new QCheckBox("&Run Script Continously", this);
    contCheck->setGeometry(dlu(this, 45, 105, 87, 15));
    auto* ok = new QPushButton("&OK", this);
    ok->setGeometry(dlu(this, 24, 123, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setGeometry(dlu(this, 99, 123, 50, 14));
    connect(ok, &QPushButton::clicked, this, &tolvexTestDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, &tolvexTestDlg::Browse);
    // Any row change empties the field first, so a row out of range (such as -1) leaves it blank.
    // A valid row replaces whatever was typed with that record's file.
    connect(listBox, &QListWidget::currentRowChanged, this, [this](int row) {
        testEdit->clear();
        if (row >= 0 && row < tests.size())
            testEdit->setText(tests[row].file);
    });
    connect(listBox, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    contCheck->setChecked(false);
    placeOverParent(this, parent);
    // The records are read last because ReadScripts fills listBox, which must already exist.
    ReadScripts();
}

void tolvexTestDlg::ReadScripts()
{
    // n numbers the keys and keeps rising past skipped records, which do not count towards
    // kMaxScripts. With Script2 skipped, Script3 becomes the second entry.
    for (unsigned n = 1; tests.size() < kMaxScripts; ++n) {
        QString value;
        profile::GetPrivateProfileString(
            "Scripts", QString("Script%1").arg(n), ",,,", value, 255, iniFileName);
        // A missing key yields the three-comma default, 3 characters long, so reading stops at the
        // first gap in the numbering. Any value of 5 characters or fewer also stops it.
        if (value.size() <= 5)
            break;
        // Runs of commas count as one; leading commas are skipped.
        const QStringList pieces = value.split(',', Qt::SkipEmptyParts);
        TEST_STRUCT record;
        // value() gives an empty string for a missing piece, so "Ping" alone lists Ping with no
        // file. Fields past the second are ignored, and ",,Ping,,ping.txt" gives Ping and
        // ping.txt.
        record.name = pieces.value(0).left(kMaxName);
        record.file = pieces.value(1);
        if (record.file.size() > kMaxFileName) {
            buslog::LogManager::GetStatusLog() << buslog::LogMessage(nullptr, "error",
                QString("Script%1: the file name is longer than %2 characters; the script is "
                        "not listed.")
                    .arg(n)
                    .arg(kMaxFileName)
                    .toStdString());
            continue;
        }
        tests.append(record);
    }
    numTests = int(tests.size());
    for (const TEST_STRUCT& t : tests)
        listBox->addItem(t.name);
}

void tolvexTestDlg::Browse()
{
    const QString current = testEdit->text();
    // The file dialog opens in the folder of the file already named, resolved against the current
    // folder when that name is relative. It opens in the current folder when the field is empty.
    QFileDialog dialog(this, "Choose A Script",
        current.isEmpty() ? QDir::currentPath() : QFileInfo(current).absolutePath(),
        "Scripts (*.txt);;All files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the same dialog on every desktop
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString relative = QDir::current().relativeFilePath(chosen);
    // A file below the current folder is entered relative to it, as scripts/a.txt. A file outside
    // it, whose relative path would start with "..", keeps its absolute path.
    testEdit->setText(relative.startsWith("..") ? chosen : relative);
}

void tolvexTestDlg::accept()
{
    *inputFileName = testEdit->text().section('\n', 0, 0).left(kMaxFileName);
    QString name;
    if (const auto selected = listBox->selectedItems(); !selected.isEmpty())
        name = selected.first()->text().left(kMaxName);
    *testName = name.size() < 2 ? QString() : name;
    *continous = contCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}

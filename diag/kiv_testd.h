#pragma once
// tolvexTestDlg: the script selection dialog (template 500). It lists the scripts named in the settings
// file's [Scripts] section (Script1, Script2, ... "name,file", numbered without gaps) and lets the
// technician pick one, change its file and choose a continuous run.
//
// Limits: at most kMaxScripts records are read; a record whose file part is longer than kMaxFileName
// characters is skipped with a status entry (it would not fit the caller's file name); a value without
// a file part lists the name with an empty file name.
//
// Browse chooses a script file that the list does not name with a file dialog; the file goes into the
// file name field as a typed one would (relative to the current folder when it lies below it).

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

struct TEST_STRUCT {
    QString name;
    QString file;
};

class tolvexTestDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 500;
    static constexpr int kMaxScripts = 100;
    static constexpr int kMaxName = 254;
    static constexpr int kMaxFileName = 149;

    tolvexTestDlg(QWidget* parent, const QString& iniFileName, QString* testName, QString* inputFileName,
        int* continous);

    QList<TEST_STRUCT> tests;
    int numTests = 0;
    QListWidget* listBox;
    QLineEdit* testEdit;
    QCheckBox* contCheck;
    QPushButton* browseButton;

public slots:
    void accept() override;
    void Browse();

private:
    void ReadScripts();
    QString iniFileName;
    QString* testName;
    QString* inputFileName;
    int* continous;
};

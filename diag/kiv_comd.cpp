/*
 * Builds the COM port selection dialog from dialog-unit geometry: eight grouped radio buttons in
 * two columns, plus OK and Cancel. The caller's port number picks the starting button and receives
 * the choice on OK.
 */
#include "diag/kiv_comd.h"

#include "diag/dlu.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

tolvexComPort::tolvexComPort(QWidget* parent, int* port)
    : QDialog(parent)
    , comPort(port)
{
    setWindowTitle("Select Com Port");
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 117, 103).size());
    groupBox = new QGroupBox(this);
    groupBox->setGeometry(dlu(this, 7, 9, 102, 66));
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        c[i] = new QRadioButton(QString("Com &%1").arg(i + 1), this);
        // Ports 1-4 fill the left column and 5-8 the right; Com 6 lands at x 61, y 30.
        c[i]->setGeometry(dlu(this, i < 4 ? 19 : 61, 18 + 12 * (i % 4), 36, 12));
        group->addButton(c[i], i + 1);
    }
    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(dlu(this, 5, 84, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(dlu(this, 62, 84, 50, 14));
    connect(ok, &QPushButton::clicked, this, &tolvexComPort::accept);
    connect(cancel, &QPushButton::clicked, this, &tolvexComPort::reject);

    fitCaption(this);

    const int current = comPort ? *comPort : 1;
    // A port number of 5 checks c[4]; 1, 0 or 9 check Com 1.
    c[(current >= 2 && current <= 8) ? current - 1 : 0]->setChecked(true);
}

void tolvexComPort::accept()
{
    // The button group is exclusive, so at most one button matches.
    for (int i = 0; i < 8; ++i)
        if (c[i]->isChecked() && comPort)
            *comPort = i + 1;
    QDialog::accept();
}

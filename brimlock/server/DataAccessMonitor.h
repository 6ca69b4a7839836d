#pragma once
// The data module's monitor window, "Data Access Monitor": which database objects the server holds
// (index, count, database name, connected) and the statement of one query of the shown one. It shows
// the data module's display texts and forwards its arrow clicks to the data module; it holds no state
// of its own. The server never shows it; a program may.

#include "brimlock/server/DataMod1.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class DataAccessMonitor : public QWidget {
    Q_OBJECT
public:
    explicit DataAccessMonitor(TDataModule1* module, QWidget* parent = nullptr);
    ~DataAccessMonitor() override;

    // Reads the data module's display again.
    void Refresh();

    QLineEdit* DatabaseIndex = nullptr;
    QLineEdit* DatabaseCount = nullptr;
    QLineEdit* DatabaseName = nullptr;
    QLineEdit* DatabaseConnected = nullptr;
    QLineEdit* QueryIndex = nullptr;
    QLineEdit* QueryCount = nullptr;
    QPlainTextEdit* QueryStatement = nullptr;

private:
    TDataModule1* m_module;
};

/*
 * Declares the form logger as both a QWidget and a LoggerComponent; SetName and SetParent forward
 * to Qt's object name and widget parent.
 */
#pragma once
// DFormLogger: a form with a logger; see DComponentLogger.h.

#include "brimlock/DComponentLogger.h"

#include <QWidget>

class DFormLogger : public QWidget, public LoggerComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit DFormLogger(QWidget* parent = nullptr);
    void SetName(const QString& name) { setObjectName(name); }
    void SetParent(QWidget* parent) { setParent(parent); }
    static void Register();

protected:
    bool event(QEvent* event) override;
};

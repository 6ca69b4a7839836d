#pragma once
// DControlLogger: a control with a logger; see DComponentLogger.h.

#include "brimlock/DComponentLogger.h"

#include <QWidget>

class DControlLogger : public QWidget, public LoggerComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit DControlLogger(QWidget* parent = nullptr);
    void SetName(const QString& name) { setObjectName(name); }
    void SetParent(QWidget* parent) { setParent(parent); }
    static void Register();

protected:
    bool event(QEvent* event) override;
    void beforeChannelMessage() override; // a control's first message picks up its parent and name
};

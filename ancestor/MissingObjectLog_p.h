#pragma once
// A step of a grid ancestor that needs an object which is not there: the keyboard decoder while
// both scanner switches are on, a helper object while its switch is on, the child list of a
// drop-down grid before its set-up. Such a call would end the script with the run time's
// null-object error; here the step is skipped and the fault is logged at level "1" (category "",
// the grid's class name, the script, error code "") once per grid and step, so that a set-up
// fault of an application shows in the error log without one entry per key pressed.

#include <QSet>
#include <QString>

class QObject;

class MissingObjectLog {
public:
    void report(const QObject* owner, const QString& script, const QString& missing);

private:
    QSet<QString> m_reported;
};

#pragma once
// The run time's message object: one process-wide record through which a response window
// receives its open parameter and hands back its answer, and through which an event that
// sets no result of its own answers (ReturnValue). LongParm carries the row of a grid event
// whose row argument was null.

#include <QPointer>
#include <QString>

namespace rt {

struct MessageObject {
    QString StringParm;
    double DoubleParm = 0.0;
    qint32 LongParm = 0;
    QPointer<QObject> PowerObjectParm;
    qint32 ReturnValue = 0;
};

// The one message object of the process.
MessageObject& Message();

} // namespace rt

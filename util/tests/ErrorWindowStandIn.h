#pragma once
// A stand-in for the error window in tests: registered under "wr_error_handler", it keeps a copy
// of the record it was opened with and closes at once with the scripted answer (or without an
// answer when none is set).

#include "util/errors/str_error_handler.h"

#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/ResponseWindow.h"
#include "platform/window/WindowOpen.h"

#include <optional>
#include <vector>

class ErrorWindowStandIn : public rt::ResponseWindow {
public:
    static inline std::vector<str_error_handler> opened; // the records, one per opening
    static inline std::optional<QString> answer = QStringLiteral("ignore");

    static void install()
    {
        opened.clear();
        answer = QStringLiteral("ignore");
        rt::Factory::add(
            QStringLiteral("wr_error_handler"), [](QObject*) -> QObject* { return new ErrorWindowStandIn; });
    }

    // As if the application had no error window: the class name creates nothing.
    static void uninstall()
    {
        rt::Factory::add(QStringLiteral("wr_error_handler"), [](QObject*) -> QObject* { return nullptr; });
    }

    void open() override
    {
        rt::ResponseWindow::open();
        auto* parm = qobject_cast<str_error_handler_parm*>(rt::Message().PowerObjectParm.data());
        opened.push_back(parm ? parm->record : str_error_handler {});
        setCloseAllowed(true);
        if (answer)
            rt::CloseWithReturn(this, *answer);
        else
            rt::Close(this);
    }
};

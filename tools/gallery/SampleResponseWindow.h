#pragma once
// The gallery's own sample: a response window as every framework dialog is built on the
// platform's response-window base (a prompt, an edit, OK and Cancel at fixed places). OK
// answers the edit's text, Cancel (also the close box and Escape, through ue_cancel) "0".

#include "platform/window/ButtonControls.h"
#include "platform/window/ResponseWindow.h"
#include "platform/window/TextControls.h"

class SampleResponseWindow : public rt::ResponseWindow {
    Q_OBJECT
public:
    explicit SampleResponseWindow(QWidget* parent = nullptr);

    void open() override;
    void ue_cancel() override;

    rt::StaticText* st_prompt;
    rt::SingleLineEdit* sle_value;
    rt::CommandButton* cb_ok;
    rt::CommandButton* cb_cancel;
};

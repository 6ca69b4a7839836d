/*
 * Builds a small fixed-layout response dialog. Its OK button hands back the edit's text and its
 * Cancel hands back "0", both through AnswerButton. open() lets the base class open first, then
 * fills the edit from the message's string parameter, fires ue_init at once and posts
 * ue_after_open to run later. ue_cancel goes through Cancel's clicked, so each cancel path gives
 * the same answer. The gallery entry presets the string parameter, so the picture shows "12345" in
 * the edit.
 */
#include "tools/gallery/SampleResponseWindow.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/WindowOpen.h"

namespace {

// The dialog's buttons close it with their answer.
class AnswerButton : public rt::CommandButton {
public:
    AnswerButton(SampleResponseWindow* window, const QString& name, std::function<QString()> answer)
        : CommandButton(window, name)
        , m_window(window)
        , m_answer(std::move(answer))
    {
    }
    void clicked() override
    {
        m_window->setCloseAllowed(true);
        // The answer is computed only at click time, so OK hands back whatever the edit holds at
        // that moment.
        rt::CloseWithReturn(m_window, m_answer());
    }

private:
    SampleResponseWindow* m_window;
    std::function<QString()> m_answer;
};

} // namespace

SampleResponseWindow::SampleResponseWindow(QWidget* parent)
    : ResponseWindow(parent)
    , st_prompt(new rt::StaticText(this, "st_prompt"))
    , sle_value(new rt::SingleLineEdit(this, "sle_value"))
{
    SetTitle(tr("Sample Response Window"));
    Resize(360, 130);
    st_prompt->setText(tr("Enter the value to hand back:"));
    st_prompt->setGeometry(12, 14, 336, 20);
    sle_value->setGeometry(12, 40, 336, 24);
    cb_ok = new AnswerButton(this, "cb_ok", [this] { return sle_value->text(); });
    cb_ok->setText(tr("OK"));
    cb_ok->setGeometry(178, 90, 80, 26);
    cb_ok->SetDefault(true);
    cb_cancel = new AnswerButton(this, "cb_cancel", [] { return QStringLiteral("0"); });
    cb_cancel->setText(tr("Cancel"));
    cb_cancel->setGeometry(268, 90, 80, 26);
}

void SampleResponseWindow::open()
{
    ResponseWindow::open();
    sle_value->setText(rt::Message().StringParm);
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void SampleResponseWindow::ue_cancel()
{
    rt::trigger_event(cb_cancel, "clicked");
}

RT_GALLERY_WINDOW("sample_response_window", [] {
    rt::Message().StringParm = QStringLiteral("12345");
    return new SampleResponseWindow;
});

/*
 * Lays out the print dialog and turns its option buttons into a text answer given back through
 * CloseWithReturn. The constructor links the two page fields and the range option to each other.
 * open puts the first focus on rb_all. accept_clicked checks the range through pageNumber before
 * closing; a failed check shows its message and returns without allowing the close.
 */
#include "util_windows/wr_print.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <limits>

RT_REGISTER_CLASS(wr_print);

wr_print::wr_print(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Print"));
    rt::Window::Resize(330, 170);
    // Serves as the focus handler of both page fields; the check skips the SetChecked call when
    // the range is already selected.
    const auto selectRange = [this] {
        if (!rb_range->Checked())
            rb_range->SetChecked(true);
    };
    st_1 = new rt::StaticText(this, QStringLiteral("st_1"));
    sle_to = new rt::FocusControl<rt::SingleLineEdit>(this, QStringLiteral("sle_to"), selectRange);
    sle_from = new rt::FocusControl<rt::SingleLineEdit>(this, QStringLiteral("sle_from"), selectRange);
    rb_range = new rt::ClickedControl<rt::RadioButton>(
        this, QStringLiteral("rb_range"), tr("Pa&ges:"), [this] { sle_from->setFocus(); });
    rb_current = new rt::ClickedControl<rt::RadioButton>(
        this, QStringLiteral("rb_current"), tr("C&urrent page"), {});
    rb_all = new rt::ClickedControl<rt::RadioButton>(this, QStringLiteral("rb_all"), tr("&All"), {});
    gb_1 = new rt::GroupBox(this, QStringLiteral("gb_1"));
    cb_ok = new rt::ClickedControl<rt::CommandButton>(
        this, QStringLiteral("cb_ok"), tr("OK"), [this] { accept_clicked(); });
    cb_cancel = new rt::ClickedControl<rt::CommandButton>(
        this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { cancel_clicked(); });

    gb_1->setTitle(tr("Print range"));
    gb_1->setGeometry(12, 8, 200, 150);
    gb_1->lower();
    rb_all->setGeometry(24, 30, 170, 22);
    rb_current->setGeometry(24, 58, 170, 22);
    rb_range->setGeometry(24, 86, 170, 22);
    sle_from->setGeometry(42, 116, 60, 24);
    st_1->setText(tr("to"));
    st_1->setGeometry(108, 120, 20, 18);
    sle_to->setGeometry(130, 116, 60, 24);
    cb_ok->setGeometry(226, 14, 90, 26);
    cb_cancel->setGeometry(226, 46, 90, 26);
    cb_ok->SetDefault(true);
    rb_all->SetChecked(true);
}

void wr_print::open()
{
    w_resp_anc::open();
    rb_all->setFocus(); // a page field with the first focus would select the range at once
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_print::ue_cancel()
{
    w_resp_anc::ue_cancel();
    rt::trigger_event(cb_cancel, "clicked");
}

std::optional<qint32> wr_print::pageNumber(const QString& text)
{
    const QString trimmed = rt::Trim(text);
    // More than ten characters cannot fit a 32-bit value, and ten digits stay well below the
    // qint64 maximum, so toLongLong cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 10)
        return std::nullopt;
    // Only ASCII digits pass, so signs, decimal points and inner blanks are refused before any
    // conversion; for example "-3" or "2.5" gives nothing.
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 value = trimmed.toLongLong();
    // Example: "0" and "2147483648" are refused, while "2147483647" passes.
    if (value < 1 || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

void wr_print::accept_clicked()
{
    QString answer;
    QString message;
    if (rb_all->Checked()) {
        answer = QStringLiteral("A");
    } else if (rb_current->Checked()) {
        answer = QStringLiteral("C");
    } else if (rb_range->Checked()) {
        const auto from = pageNumber(sle_from->text());
        const auto to = pageNumber(sle_to->text());
        // The emptiness tests use the raw text, so a field holding only blanks is not empty here.
        // It falls through to the validity check, which empties it.
        if (sle_from->text().isEmpty()) {
            message = QStringLiteral("Please supply the range.");
            sle_from->setFocus();
        } else if (sle_to->text().isEmpty()) {
            message = QStringLiteral("Please supply the range.");
            sle_to->setFocus();
        } else if (!from) {
            message = QStringLiteral("Please supply a valid range.");
            sle_from->setText(QString());
            sle_from->setFocus();
        } else if (!to) {
            message = QStringLiteral("Please supply a valid range.");
            sle_to->setText(QString());
            sle_to->setFocus();
        } else {
            const QString first = rt::Trim(sle_from->text());
            const QString last = rt::Trim(sle_to->text());
            // The trimmed texts are joined, not the numbers, so leading zeros stay. A reversed
            // range is swapped: from 9 and to 3 gives "3-9".
            answer = *from <= *to ? first + u'-' + last : last + u'-' + first;
        }
    }
    // With no option checked, answer stays empty and the dialog still closes with it.
    if (!message.isEmpty()) {
        rt::MessageBox(is_title, message);
        return;
    }
    setCloseAllowed(true);
    rt::CloseWithReturn(this, answer);
}

void wr_print::cancel_clicked()
{
    setCloseAllowed(true);
    rt::CloseWithReturn(this, QString());
}

/*
 * Builds the zoom dialog, shows the grid's current zoom and rulers on open, and sends the grid a
 * Modify text on OK or Cancel Preview. open reads the grid's state through
 * PrintZoomChoice::readState and checks either a preset radio button or Custom; preset buttons and
 * zoom-edit keys keep em_custom and the radio buttons in step, but only em_custom's text decides
 * the zoom that OK applies. Each close goes through closeWith, which allows the close and returns
 * the answer text: empty for a cancel, otherwise the Modify text sent.
 */
#include "sorvane/wr_printzoom.h"

#include "sorvane/PrintZoomChoice_p.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_em.h"
#include "ancestor/u_pb.h"
#include "ancestor/u_rb.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QRegularExpressionValidator>
#include <functional>

RT_REGISTER_CLASS(wr_printzoom);

namespace {

// em_custom: its key event replaces the edit ancestor's (no F1 help, no scanner): any key makes
// the typed zoom the choice.
class ZoomEdit : public u_em {
public:
    ZoomEdit(QWidget* window, const QString& name, std::function<void()> onKey)
        : u_em(window, name)
        , m_onKey(std::move(onKey))
    {
        // The pattern allows zero to kMaxZoomDigits digits, so an empty field also passes here and
        // the range is checked only in ok().
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(PrintZoomChoice::kMaxZoomDigits)), this));
        setMaxLength(PrintZoomChoice::kMaxZoomDigits);
    }
    // Replaces the ancestor's key handling entirely: key and flags are ignored and every key
    // checks rb_custom.
    void ue_key(qint32, quint32) override { m_onKey(); }

private:
    std::function<void()> m_onKey;
};

} // namespace

wr_printzoom::wr_printzoom(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Print Preview Zoom"));
    rt::Window::Resize(316, 222);

    // em_custom is created before rb_custom, but its lambda reads rb_custom only when a key
    // arrives, after construction.
    em_custom = new ZoomEdit(this, QStringLiteral("em_custom"), [this] { rb_custom->SetChecked(true); });
    cbx_rulers = new u_cbox(this, QStringLiteral("cbx_rulers"));
    st_percent = new rt::StaticText(this, QStringLiteral("st_percent"));
    rb_custom = new rt::ClickedControl<u_rb>(
        this, QStringLiteral("rb_custom"), tr("C&ustom:"), [this] { em_custom->setFocus(); });
    // A preset's label is its zoom text plus "%", and clicking it writes that same text, without
    // the sign, into em_custom.
    const auto preset = [this](const char* name, PrintZoomChoice::Preset p) {
        const QString zoom = PrintZoomChoice::presetText(p);
        return new rt::ClickedControl<u_rb>(
            this, QString::fromLatin1(name), zoom + u'%', [this, zoom] { em_custom->SetText(zoom); });
    };
    rb_50 = preset("rb_50", PrintZoomChoice::Preset::Zoom50);
    rb_75 = preset("rb_75", PrintZoomChoice::Preset::Zoom75);
    rb_100 = preset("rb_100", PrintZoomChoice::Preset::Zoom100);
    rb_200 = preset("rb_200", PrintZoomChoice::Preset::Zoom200);
    gb_1 = new rt::GroupBox(this, QStringLiteral("gb_1"));
    cb_ok = new ScriptedButton(this, QStringLiteral("cb_ok"), tr("OK"), [this] { ok(); });
    cb_cancel = new ScriptedButton(
        this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { closeWith(QString()); });
    pb_cancel_preview = new rt::ClickedControl<u_pb>(
        this, QStringLiteral("pb_cancel_preview"), tr("Cancel &Preview"), [this] { cancelPreview(); });

    gb_1->setTitle(tr("Zoom"));
    gb_1->setGeometry(12, 8, 176, 170);
    gb_1->lower(); // drawn behind the radio buttons it frames
    int y = 30;
    // Top to bottom 200, 100, 75, 50, Custom at y 30, 58, 86, 114 and 142; Custom at 142 lines up
    // with em_custom and the percent sign beside it.
    for (u_rb* rb : { rb_200, rb_100, rb_75, rb_50, rb_custom }) {
        rb->setGeometry(24, y, 80, 22);
        y += 28;
    }
    em_custom->setGeometry(106, 142, 48, 22);
    st_percent->setText(QStringLiteral("%"));
    st_percent->setGeometry(158, 144, 20, 20);
    cbx_rulers->setText(tr("Show &rulers"));
    cbx_rulers->setGeometry(12, 188, 176, 22);
    cb_ok->setGeometry(204, 14, 100, 26);
    cb_cancel->setGeometry(204, 46, 100, 26);
    pb_cancel_preview->setGeometry(204, 88, 100, 26);
    cb_ok->SetDefault(true);
}

void wr_printzoom::open()
{
    w_resp_anc::open();
    // Anything but a u_dw closes the dialog with an empty answer before any grid state is read.
    idw_preview = qobject_cast<u_dw*>(rt::Message().PowerObjectParm.data());
    if (!idw_preview)
        return closeWith(QString());
    const PrintZoomChoice::State state
        = PrintZoomChoice::readState(idw_preview->Describe(PrintZoomChoice::kDescribeRequest));
    pb_cancel_preview->setEnabled(state.preview);
    cbx_rulers->SetChecked(state.rulers);
    // The cast below indexes this array, so Preset's four preset values must be 0 to 3 in this
    // order: Zoom200, Zoom100, Zoom75, Zoom50.
    u_rb* presets[] = { rb_200, rb_100, rb_75, rb_50 };
    const PrintZoomChoice::Preset preset = PrintZoomChoice::presetOf(state.zoom);
    if (preset == PrintZoomChoice::Preset::Custom) {
        rb_custom->SetChecked(true);
        // Only the text is set; the focus stays where it was.
        em_custom->SetText(state.zoom);
    } else {
        u_rb* rb = presets[static_cast<int>(preset)];
        rb->SetChecked(true);
        // The clicked event writes the preset's text into em_custom; SetChecked alone would leave
        // the field empty.
        rt::trigger_event(rb, "clicked");
    }
    // ue_init runs now, with the state already shown; ue_after_open is posted and runs after open
    // returns.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_printzoom::ue_cancel()
{
    w_resp_anc::ue_cancel();
    // cb_cancel closes with an empty answer, so a cancel from the ancestor leaves the grid as it
    // was.
    rt::trigger_event(cb_cancel, "clicked");
}

void wr_printzoom::ok()
{
    // Read from the field whichever radio button is checked.
    const std::optional<int> zoom = PrintZoomChoice::zoomValue(em_custom->Text());
    if (!zoom) {
        // The dialog stays open and the whole field is selected for retyping.
        rt::MessageBox(is_title,
            QStringLiteral("Please enter a zoom from %1 to %2.")
                .arg(PrintZoomChoice::kMinZoom)
                .arg(PrintZoomChoice::kMaxZoom),
            rt::Icon::Exclamation);
        em_custom->setFocus();
        em_custom->selectAll();
        return;
    }
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    const QString text = PrintZoomChoice::applyText(*zoom, cbx_rulers->Checked());
    // A QPointer: if the grid has been destroyed since open, Modify is skipped but the dialog
    // still answers the text.
    if (idw_preview)
        idw_preview->Modify(text);
    closeWith(text);
}

void wr_printzoom::cancelPreview()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    if (idw_preview)
        idw_preview->Modify(PrintZoomChoice::kCancelPreviewText);
    // The same fixed text is sent to the grid and answered.
    closeWith(PrintZoomChoice::kCancelPreviewText);
}

void wr_printzoom::closeWith(const QString& answer)
{
    // The close is allowed first, then the window closes returning the answer.
    setCloseAllowed(true);
    rt::CloseWithReturn(this, answer);
}

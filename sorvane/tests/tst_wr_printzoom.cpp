// The print-preview zoom dialog driven over a real grid: its opening state from the grid's
// preview, the zoom field and the radio buttons, and what each way out applies and answers.
#include "sorvane/wr_printzoom.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_em.h"
#include "ancestor/u_pb.h"
#include "ancestor/u_rb.h"
#include "util/desktop/u_window.h"
#include "util/globals.h"

#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Describe reads these three properties in this order and answers their values joined by newlines,
// so "yes\nyes\n75" means preview on, rulers on and zoom 75.
const char* const kState
    = "DataWindow.Print.Preview DataWindow.Print.Preview.Rulers DataWindow.Print.Preview.Zoom";

// Each test gets a new window holding one report grid over d_zoom_supplies, opened modeless so the
// dialog has an open window to open over.
class ZoomDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definition registry is process-wide, so the definition is added only when absent and
        // each SetUp can run again. Its retrieve SELECT is the Table.Select text that
        // OkRefusesAZoomOutsideTheRange checks stays unchanged.
        if (!grid::DefinitionRegistry::find(QStringLiteral("d_zoom_supplies")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "d_zoom_supplies",
              "table": { "retrieve": "SELECT name FROM supplies" },
              "objects": [ { "type": "column", "name": "name", "coltype": "char(30)" } ],
              "rows": [ ["Gauze"], ["Saline"] ] })json"));
        window = new rt::Window;
        grid = new u_dw(window, QStringLiteral("dw_report"));
        grid->setDataObject(QStringLiteral("d_zoom_supplies"));
        grid->uf_set_selection_mode(
            QStringLiteral("none"), QStringLiteral("Usage report"), QStringLiteral("w_usage"), QString());
        rt::OpenModeless(window);
    }
    void TearDown() override
    {
        // g_response_windows is reset so the response windows counted in one test cannot carry
        // into the next.
        delete window;
        g_response_windows.reset();
    }

    // This is compared after the dialog has closed, so it shows what the way out applied to the
    // grid and not what the dialog displayed.
    QString state() const { return grid->Describe(QString::fromLatin1(kState)); }

    QString openZoom(const std::function<void(wr_printzoom&)>& action)
    {
        // The scripted action runs while the dialog is open as a response window, so it sees the
        // live dialog before OpenWithParm returns.
        rt::ScriptedResponseWindows script(
            { [&](rt::Window* w) { action(*static_cast<wr_printzoom*>(w)); } });
        // Presetting "unset" lets a way out that answers nothing show up as an empty string
        // instead of the answer left over from the previous case.
        rt::Message().StringParm = QStringLiteral("unset");
        rt::OpenWithParm(new wr_printzoom, grid.data(), window);
        return rt::Message().StringParm;
    }

    // Every checked radio is listed, joined with commas, so two checked at once would read
    // "custom,75" and none would read "".
    static QString checkedRadio(const wr_printzoom& d)
    {
        const std::pair<const u_rb*, const char*> radios[] = { { d.rb_custom, "custom" }, { d.rb_50, "50" },
            { d.rb_75, "75" }, { d.rb_100, "100" }, { d.rb_200, "200" } };
        QStringList checked;
        for (const auto& [rb, name] : radios)
            if (rb->Checked())
                checked << QString::fromLatin1(name);
        return checked.join(u',');
    }

    rt::Window* window = nullptr;
    QPointer<u_dw> grid;
};

} // namespace

TEST_F(ZoomDialog, OpensOverTheGridsPreview)
{
    struct Case {
        const char* modify;
        const char* radio;
        const char* zoom;
        bool cancelPreview;
        bool rulers;
    };
    // Each case sets the preview with Modify before opening. Zooms 50, 100 and 200 check their
    // radios, while 150 and 1000 fall to custom. Cancel Preview is enabled exactly in the cases
    // where preview is yes, and rulers follow the grid. Focus never starts in the zoom field.
    const Case cases[] = {
        { "DataWindow.Print.Preview=yes DataWindow.Print.Preview.Rulers=yes "
          "DataWindow.Print.Preview.Zoom=100",
            "100", "100", true, true },
        { "DataWindow.Print.Preview=no DataWindow.Print.Preview.Rulers=no DataWindow.Print.Preview.Zoom=150",
            "custom", "150", false, false },
        { "DataWindow.Print.Preview=yes DataWindow.Print.Preview.Zoom=200", "200", "200", true, false },
        { "DataWindow.Print.Preview=no DataWindow.Print.Preview.Zoom=1000", "custom", "1000", false, false },
        { "DataWindow.Print.Preview=no DataWindow.Print.Preview.Zoom=50", "50", "50", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modify);
        // Modify answers an empty string on success, so a rejected property stops the case before
        // the dialog opens.
        ASSERT_EQ(grid->Modify(QString::fromLatin1(c.modify)), QString());
        QStringList seen;
        openZoom([&](wr_printzoom& d) {
            seen << checkedRadio(d) << d.em_custom->Text()
                 << QString::number(d.pb_cancel_preview->isEnabled())
                 << QString::number(d.cbx_rulers->Checked())
                 << QString::number((d.focusWidget() == d.em_custom));
        });
        EXPECT_EQ(seen,
            (QStringList {
                c.radio, c.zoom, QString::number(c.cancelPreview), QString::number(c.rulers), "0" }));
    }
}

TEST_F(ZoomDialog, ZoomFieldAndRadioButtons)
{
    grid->Modify(QStringLiteral("DataWindow.Print.Preview.Zoom=75"));
    QStringList seen;
    const QString answer = openZoom([&](wr_printzoom& d) {
        d.em_custom->selectAll();
        // The field refuses the letter, so "3x0" leaves "30". Typing in the field moves the check
        // from 75 to custom.
        QTest::keyClicks(d.em_custom, QStringLiteral("3x0")); // letters do not go in
        seen << checkedRadio(d) << d.em_custom->Text();
        // "30" plus "1234" takes only "12" before the four-digit limit, giving "3012".
        QTest::keyClicks(d.em_custom, QStringLiteral("1234")); // four digits at most
        seen << d.em_custom->Text();
        // Clicking a preset radio writes its value into the field. Clicking custom afterwards
        // keeps "75" and puts focus in the field.
        d.rb_75->click();
        seen << checkedRadio(d) << d.em_custom->Text();
        d.rb_custom->click();
        seen << checkedRadio(d) << d.em_custom->Text() << QString::number((d.focusWidget() == d.em_custom));
        d.cbx_rulers->SetChecked(true);
        rt::trigger_event(d.cb_ok, "clicked");
    });
    EXPECT_EQ(seen, (QStringList { "custom", "30", "3012", "75", "75", "custom", "75", "1" }));
    // OK answers the Modify text it applied: the zoom first, then preview on, then rulers. The
    // grid ends with preview on even though this test never turned it on.
    const QString applied = QStringLiteral("DataWindow.Print.Preview.Zoom=75 DataWindow.Print.Preview = yes "
                                           "DataWindow.Print.Preview.rulers = yes");
    EXPECT_EQ(answer, applied);
    EXPECT_EQ(state(), QStringLiteral("yes\nyes\n75"));
}

// Each way out: what the grid gets and what the opener is answered.
TEST_F(ZoomDialog, WaysOut)
{
    struct Case {
        const char* name;
        std::function<void(wr_printzoom&)> action;
        const char* answer;
        const char* stateAfter;
    };
    // Every case starts from preview on, rulers on and zoom 150. Only OK and Cancel Preview answer
    // a non-empty string. Cancel Preview turns preview off and leaves the rulers and the zoom.
    // Cancel, the close box and the idle time-out answer "" and leave the grid as it was.
    const Case cases[] = {
        { "OK with 50 and no rulers",
            [](wr_printzoom& d) {
                d.rb_50->click();
                d.cbx_rulers->SetChecked(false);
                rt::trigger_event(d.cb_ok, "clicked");
            },
            "DataWindow.Print.Preview.Zoom=50 DataWindow.Print.Preview = yes DataWindow.Print.Preview.rulers "
            "= no",
            "yes\nno\n50" },
        { "Cancel preview", [](wr_printzoom& d) { rt::trigger_event(d.pb_cancel_preview, "clicked"); },
            "DataWindow.Print.Preview = no", "no\nyes\n150" },
        { "Cancel", [](wr_printzoom& d) { rt::trigger_event(d.cb_cancel, "clicked"); }, "", "yes\nyes\n150" },
        { "close box", [](wr_printzoom& d) { d.QWidget::close(); }, "", "yes\nyes\n150" },
        { "idle time-out", [](wr_printzoom&) { g_response_windows->uf_close_response_windows(true); }, "",
            "yes\nyes\n150" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Modify(QStringLiteral("DataWindow.Print.Preview=yes DataWindow.Print.Preview.Rulers=yes "
                                    "DataWindow.Print.Preview.Zoom=150"));
        EXPECT_EQ(openZoom(c.action), QString::fromUtf8(c.answer));
        EXPECT_EQ(state(), QString::fromUtf8(c.stateAfter));
        // Each way out, the idle time-out included, brings the response-window count back to zero.
        EXPECT_EQ(g_response_window_count, 0);
    }
}

// The zoom field holds digits only and OK applies nothing but a zoom from 1 to 1000, so no text
// can reach the grid's other properties (its SQL among them).
TEST_F(ZoomDialog, OkRefusesAZoomOutsideTheRange)
{
    // The empty text, 0 and 1001 fall outside 1..1000. The last text starts with a valid zoom but
    // carries further property text after it.
    const char* const texts[] = { "", "0", "1001", "75 DataWindow.Table.Select='DELETE FROM supplies'" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rt::ScriptedMessageBoxes boxes;
        bool stayedOpen = false;
        const QString answer = openZoom([&](wr_printzoom& d) {
            // SetText fills the field without typing keys, so nothing filters the text and OK
            // alone must refuse it.
            d.em_custom->SetText(QString::fromUtf8(text));
            rt::trigger_event(d.cb_ok, "clicked");
            // After the refusal the dialog stays open with focus back in the zoom field. Cancel
            // then closes it so that openZoom returns.
            stayedOpen = !d.isClosed() && (d.focusWidget() == d.em_custom);
            rt::trigger_event(d.cb_cancel, "clicked");
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(answer, QString());
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Please enter a zoom from 1 to 1000."));
        EXPECT_EQ(boxes.asked()[0].title, QStringLiteral("Print Preview Zoom"));
        // "no\nno\n100" is the state the new grid starts with, so the refused OK applied no part
        // of the text.
        EXPECT_EQ(state(), QStringLiteral("no\nno\n100"));
        EXPECT_EQ(grid->Describe(QStringLiteral("DataWindow.Table.Select")),
            QStringLiteral("SELECT name FROM supplies"));
    }
}

TEST_F(ZoomDialog, RefusesAParameterThatIsNoGrid)
{
    rt::ScriptedResponseWindows script;
    rt::Window other;
    // The preset shows that the refusal writes an empty answer instead of leaving StringParm as it
    // was.
    rt::Message().StringParm = QStringLiteral("unset");
    rt::OpenWithParm(new wr_printzoom, &other, window);
    EXPECT_EQ(rt::Message().StringParm, QString());
    // The scripted list stays empty, so the dialog closed before any action could run on it.
    EXPECT_TRUE(script.opened().isEmpty());
    EXPECT_EQ(g_response_window_count, 0);
}

/*
 * Tests text, mask, button and group-box controls placed on a plain rt::Window. It covers an edit
 * mask's date masks and an OLE command button's descriptor names. It also checks that text-change
 * events are posted after the changing handler, clipboard operations with their character counts,
 * and the focus and redraw switches. ChangeProbe writes each ue_change call into the global log,
 * so its order against the handler's own lines can be compared.
 */
#include "platform/core/RuntimeError.h"
#include "platform/object/Events.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/OtherControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace {

// Cleared before each change in the test that reads it.
QStringList g_log;

// Works with any control whose ue_change is virtual, and inherits that control's constructors.
template <typename Base> class ChangeProbe : public Base {
public:
    using Base::Base;
    void ue_change(qint32 kind) override { g_log << QStringLiteral("ue_change %1").arg(kind); }
};

TEST(EditMask, DateMaskAnswersTheTextExactlyAsShown)
{
    struct Case {
        QString mask;
        QString text;
        QString shown;
    };
    // Each case sets the mask and then the text, and shown is what Text answers. An empty text
    // shows the separators with blanks in the digit places: for mm/dd/yyyy that is two blanks, a
    // slash, two blanks, a slash and four blanks.
    const Case cases[] = {
        { "mm/dd/yyyy", "", "  /  /    " }, { "mm/dd/yyyy", "03/07/2024", "03/07/2024" },
        { "dd.mm.yyyy", "07.03.2024", "07.03.2024" }, { "yyyy-mm-dd", "2024-03-07", "2024-03-07" },
        { "mm/dd/yyyy", "03/07/2024x", "03/07/2024" }, // nothing beyond the mask
        { "mm/dd/yyyy", "ab/cd/efgh", "  /  /    " }, // letters have no place in a date
        { "dd\\mm\\yyyy", "07\\03\\2024", "07\\03\\2024" }, // a separator Qt would read as mask syntax
    };
    rt::Window window;
    auto* em = new rt::EditMask(&window, "em_begin");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mask + " <- " + c.text).toStdString());
        // ASSERT stops the test if a mask is refused, since the text check that follows would mean
        // nothing.
        ASSERT_EQ(em->SetMask(rt::MaskDataType::Date, c.mask), 1);
        em->SetText(c.text);
        EXPECT_EQ(em->Text(), c.shown);
    }
    EXPECT_EQ(em->SetMask(rt::MaskDataType::Date, "[general]"), -1); // no date field at all
    // An empty string mask is accepted and then passes any text through unchanged.
    EXPECT_EQ(em->SetMask(rt::MaskDataType::String, ""), 1);
    em->SetText("anything");
    EXPECT_EQ(em->Text(), "anything");
}

TEST(OleCommandButton, DescriptorsByNameAndLoudFailureForOtherNames)
{
    rt::Window window;
    auto* button = new rt::OleCommandButton(&window, "olecb_ok");
    EXPECT_EQ(rt::TypeOf(button), rt::ControlKind::OleControl);
    // Descriptor names match without regard to case: textdescrct, TextDescrCaption and
    // textdescrcaption all reach their descriptors.
    button->SetDescriptorText("textdescrct", "&OK");
    button->SetDescriptorText("TextDescrCaption", "before");
    // The opening moves the second text into the caption and empties it.
    button->SetDescriptorText("textdescrcaption", button->DescriptorText("textdescrct"));
    button->SetDescriptorText("textdescrct", "");
    EXPECT_EQ(button->text(), "&OK");
    EXPECT_EQ(button->DescriptorText("textdescrcaption"), "&OK");
    EXPECT_EQ(button->DescriptorText("textdescrct"), "");

    // Any other name, even a near one or the empty name, throws RuntimeError on both read and
    // write. The check after the loop shows the caption is left as it was.
    for (const char* name : { "textdescr", "caption", "" }) {
        SCOPED_TRACE(name);
        EXPECT_THROW(button->DescriptorText(name), rt::RuntimeError);
        EXPECT_THROW(button->SetDescriptorText(name, "x"), rt::RuntimeError);
    }
    EXPECT_EQ(button->text(), "&OK");
}

TEST(TextControls, TextChangeIsPostedAfterTheChangingHandler)
{
    // Events left posted by earlier tests are dropped, so they cannot enter the log.
    rt::discardPostedEvents();
    rt::Window window;
    auto* sle = new ChangeProbe<rt::SingleLineEdit>(&window, "sle_days");
    auto* mle = new ChangeProbe<rt::MultiLineEdit>(&window, "mle_1");
    auto* em = new ChangeProbe<rt::EditMask>(&window, "em_1");
    // One change for each control kind. The single-line edit changes through Qt's setText and the
    // other two through the runtime's SetText, and every route must post.
    const std::function<void()> changes[] = {
        [&] { sle->setText("40"); },
        [&] { mle->SetText("two\nlines"); },
        [&] { em->SetText("12"); },
    };
    for (const auto& change : changes) {
        g_log.clear();
        g_log << "handler starts";
        change();
        g_log << "handler ends";
        // The posted change events run only here, so ue_change 0 has to follow handler ends.
        rt::processPostedEvents();
        EXPECT_EQ(g_log, (QStringList { "handler starts", "handler ends", "ue_change 0" }));
    }
}

TEST(TextControls, CopyCutPasteAnswerCharacterCounts)
{
    rt::Window window;
    auto* sle = new rt::SingleLineEdit(&window, "sle_1");
    auto* mle = new rt::MultiLineEdit(&window, "mle_1");
    struct Ops {
        const char* kind;
        std::function<void(const QString&)> set;
        std::function<QString()> text;
        std::function<qint32(qint32, qint32)> select;
        std::function<qint32()> copy, cut, paste;
    };
    const Ops ops[] = {
        { "single-line", [&](const QString& t) { sle->setText(t); }, [&] { return sle->text(); },
            [&](qint32 s, qint32 n) { return sle->SelectText(s, n); }, [&] { return sle->Copy(); },
            [&] { return sle->Cut(); }, [&] { return sle->Paste(); } },
        { "multi-line", [&](const QString& t) { mle->SetText(t); }, [&] { return mle->Text(); },
            [&](qint32 s, qint32 n) { return mle->SelectText(s, n); }, [&] { return mle->Copy(); },
            [&] { return mle->Cut(); }, [&] { return mle->Paste(); } },
    };
    for (const Ops& op : ops) {
        SCOPED_TRACE(op.kind);
        op.set("Hello world");
        // The clipboard is preset so that the copy without a selection can be seen to leave it
        // alone.
        QApplication::clipboard()->setText("unchanged");
        EXPECT_EQ(op.copy(), 0); // no selection: the clipboard keeps its text
        EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
        // SelectText counts from 1: (1, 5) selects Hello and answers 5.
        EXPECT_EQ(op.select(1, 5), 5);
        EXPECT_EQ(op.copy(), 5);
        EXPECT_EQ(QApplication::clipboard()->text(), "Hello");
        EXPECT_EQ(op.text(), "Hello world");
        // (7, 5) selects world, the seventh to eleventh characters.
        EXPECT_EQ(op.select(7, 5), 5);
        EXPECT_EQ(op.cut(), 5);
        EXPECT_EQ(op.text(), "Hello ");
        EXPECT_EQ(QApplication::clipboard()->text(), "world");
        // Pasting world over Hello replaces five characters, which leaves world followed by the
        // space.
        EXPECT_EQ(op.select(1, 5), 5); // paste over the selection
        EXPECT_EQ(op.paste(), 5);
        EXPECT_EQ(op.text(), "world ");
    }
}

TEST(Controls, GroupBoxTakesTheFocusAndRedrawSwitches)
{
    // Allocated on the heap because OpenModeless sets delete-on-close on it, and rt::Close at the
    // end closes it.
    auto* window = new rt::Window;
    auto* sle = new rt::SingleLineEdit(window, "sle_days");
    auto* gb = new rt::GroupBox(window, "gb_1");
    rt::OpenModeless(window);
    // The window is made active so that setFocus takes effect. processEvents delivers each focus
    // change before GetFocus is read.
    QApplication::setActiveWindow(window);
    sle->setFocus();
    QApplication::processEvents();
    gb->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rt::GetFocus(), gb);

    EXPECT_EQ(rt::SetRedraw(sle, false), 1);
    EXPECT_FALSE(sle->updatesEnabled());
    EXPECT_EQ(rt::SetRedraw(sle, true), 1);
    EXPECT_TRUE(sle->updatesEnabled());
    EXPECT_EQ(rt::SetRedraw(nullptr, true), -1);
    rt::Close(window);
}

} // namespace

#pragma once
// w_resp_anc: the ancestor of every modal dialog of the framework (the platform's response window:
// parameter in, one answer out, closing only through its own buttons).
// - Opening (before the descendant's open): g_response_window_count + 1; is_title := Title,
//   published into g_window_title while ibool_set_window_title is TRUE; a window without a title
//   bar has no close box, so its close flag is set and it closes at the first request; centring
//   (WindowAncestor.h).
// - Activation publishes is_title again as WindowAncestor.h says.
// - ue_init (triggered by the descendant's open, before its own part): creates the application's
//   list of open response windows g_response_windows when there is none and registers the dialog
//   in it, so the idle time-out can cancel it. A dialog whose open does not trigger ue_init is not
//   registered.
// - Close discipline: while the close flag (the platform dialog's closeAllowed(), set by the
//   dialog's own buttons with setCloseAllowed(true) right before they close it) is FALSE, every
//   close request is refused and ue_cancel posted; a descendant's ue_cancel presses its Cancel
//   button.
// - Closing: g_response_window_count - 1, never below 0; the dialog's own entry leaves the list
//   (nothing when it never registered or there is no list).
// - ue_help, ue_copy, ue_cut, ue_paste as WindowAncestor.h; the resize layout of a resizable
//   dialog with tag codes lower-cased (ResizeLayout_p.h). ue_cancel and ue_after_open are empty hooks.
// Initial values: centred over the frame (on the screen where it would not fit), title published,
// margins 0, hidden controls left alone; not resizable unless a descendant makes it so.

#include "ancestor/WindowAncestor.h"
#include "platform/window/ResponseWindow.h"

class w_resp_anc : public rt::ResponseWindow, public WindowAncestor {
    Q_OBJECT
public:
    explicit w_resp_anc(QWidget* parent = nullptr);

    QString is_caller_name; // the descendant's: the name of the window or grid it serves
    qint32 il_previous_height = 0; // 0: no size recorded yet
    qint32 il_previous_width = 0;
    rt::Nullable<bool> ibool_set_window_title = true;

    Q_INVOKABLE virtual void ue_help();
    Q_INVOKABLE virtual void ue_copy();
    Q_INVOKABLE virtual void ue_cut();
    Q_INVOKABLE virtual void ue_paste();
    void ue_init() override;

    void open() override;
    void activate() override;
    void close() override;
    void resize(qint32 sizetype, qint32 newwidth, qint32 newheight) override;
    using rt::ResponseWindow::resize;
};

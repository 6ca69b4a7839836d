#pragma once
// w_popup_anc: the ancestor of the applications' popup windows (the information popups derive from
// it). Context help, the edit actions on the focused control, centring at open and the resize
// layout (WindowAncestor.h, ResizeLayout_p.h with tag codes as written), and:
// - its title reaches g_window_title at open and on activation only while ibool_set_window_title
//   is TRUE;
// - when it loses activation while ibool_close_on_deactivate is TRUE and ibool_keep_open is FALSE
//   it posts ue_close, which closes it once the deactivation is over (a null in either switch
//   keeps it open);
// - its first resize measures the layout margins from the grid control named is_stretch_control
//   (every grid of that name; the last one counts), so the grid keeps its designed gaps; with no
//   name, or no grid of that name, the margins stay as set.
// Initial values: closes on deactivation, not kept open, title not published, centred on the
// screen; no stretch control. Popups that must stay open switch ibool_close_on_deactivate off in
// their open.

#include "ancestor/WindowAncestor.h"
#include "platform/window/Window.h"

class w_popup_anc : public rt::Window, public WindowAncestor {
    Q_OBJECT
public:
    explicit w_popup_anc(QWidget* parent = nullptr);

    rt::Nullable<bool> ibool_close_on_deactivate = true;
    rt::Nullable<bool> ibool_keep_open = false;
    rt::Nullable<QString> is_stretch_control = QString();
    qint32 il_prev_height = 0; // 0: no size recorded yet
    qint32 il_prev_width = 0;
    rt::Nullable<bool> ibool_set_window_title = false;

    Q_INVOKABLE virtual void ue_close();
    Q_INVOKABLE virtual void ue_help();
    Q_INVOKABLE virtual void ue_copy();
    Q_INVOKABLE virtual void ue_cut();
    Q_INVOKABLE virtual void ue_paste();
    Q_INVOKABLE virtual void ue_after_open();
    Q_INVOKABLE virtual void ue_init();

    void open() override;
    void activate() override;
    void deactivate() override;
    void resize(qint32 sizetype, qint32 newwidth, qint32 newheight) override;
    using rt::Window::resize;

private:
    void measureMargins();
};

#pragma once
// w_child_anc: the ancestor of the applications' child windows. Context help, the edit actions on
// the focused control, its title published into g_window_title at open and on every activation,
// centring at open and the resize layout (WindowAncestor.h, ResizeLayout_p.h with tag codes as
// written). It stays open when it loses activation. ue_after_open and ue_init are empty hooks that
// a descendant fills and fires itself.
// Initial values: not centred (it opens where it is placed); margins 0, which a descendant sets to
// its main grid's designed gaps.

#include "ancestor/WindowAncestor.h"
#include "platform/window/Window.h"

class w_child_anc : public rt::Window, public WindowAncestor {
    Q_OBJECT
public:
    explicit w_child_anc(QWidget* parent = nullptr);

    qint32 il_prev_height = 0; // 0: no size recorded yet
    qint32 il_prev_width = 0;

    Q_INVOKABLE virtual void ue_help();
    Q_INVOKABLE virtual void ue_copy();
    Q_INVOKABLE virtual void ue_cut();
    Q_INVOKABLE virtual void ue_paste();
    Q_INVOKABLE virtual void ue_after_open();
    Q_INVOKABLE virtual void ue_init();

    void open() override;
    void activate() override;
    void resize(qint32 sizetype, qint32 newwidth, qint32 newheight) override;
    using rt::Window::resize;
};

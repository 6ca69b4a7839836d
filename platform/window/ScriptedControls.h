#pragma once
// Controls whose events are scripts of their window: a control (a platform control or an
// ancestor's) with the window's handler for clicked (buttons, options, check boxes) or getfocus
// (edits). The control's own event runs first, then the handler; events reached by name dispatch
// here as well. Header only: a template over the controls of every layer above.

#include <QString>
#include <QWidget>
#include <functional>

namespace rt {

template <class Control> class ClickedControl : public Control {
public:
    ClickedControl(QWidget* window, const QString& name, const QString& text, std::function<void()> onClicked)
        : Control(window, name)
        , m_onClicked(std::move(onClicked))
    {
        Control::setText(text);
    }
    void clicked() override
    {
        Control::clicked();
        if (m_onClicked)
            m_onClicked();
    }

private:
    std::function<void()> m_onClicked;
};

template <class Control> class FocusControl : public Control {
public:
    FocusControl(QWidget* window, const QString& name, std::function<void()> onGetFocus)
        : Control(window, name)
        , m_onGetFocus(std::move(onGetFocus))
    {
    }
    void getfocus() override
    {
        Control::getfocus();
        if (m_onGetFocus)
            m_onGetFocus();
    }

private:
    std::function<void()> m_onGetFocus;
};

} // namespace rt

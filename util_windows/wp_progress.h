#pragma once
// wp_progress: the popup in which a long process of its opener shows how far it has come. The
// opener opens it with a title (the whole parameter), calls wf_update_progress(ratio, text) as
// often as it likes, reads cancel_requested, and closes it; the window never closes itself, not
// on Escape and not when another window is activated.
// - An update with a ratio above 1 changes nothing; a ratio below 0 counts as 0. Otherwise the
//   text is shown (with "\r\nHit the escape key to cancel." while cancel_allowed), the bar is
//   drawn Integer(ratio x the full width) wide, and from a ratio of 0.49 on the share's text
//   turns white (once; it never turns black again).
// - While cancel_allowed, each update lets waiting input run, and the window is application
//   modal meanwhile: only its own input (Escape) is handled, no menu or other window runs in
//   the middle of the opener's process. Escape then asks "Cancel this process?" (Yes:
//   cancel_requested becomes TRUE for good; No: nothing). Without cancel_allowed Escape does
//   nothing and updates do not yield.

#include "ancestor/w_popup_anc.h"

#include <QColor>

namespace rt {
class StaticText;
}

// The progress display: the share done as text over a bar that grows from the left.
class ProgressDisplay : public QWidget {
    Q_OBJECT
public:
    ProgressDisplay(QWidget* parent, const QString& name);
    double pct() const { return m_pct; }
    void setPct(double pct);
    int pctWidth() const { return width(); } // the bar's full width
    int barWidth() const { return m_barWidth; }
    void setBarWidth(int width);
    QColor pctColor() const { return m_pctColor; }
    void setPctColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_pct = 0;
    int m_barWidth = 0;
    QColor m_pctColor = Qt::black;
};

class wp_progress : public w_popup_anc {
    Q_OBJECT
public:
    explicit wp_progress(QWidget* parent = nullptr);

    ProgressDisplay* dw_progress;
    rt::StaticText* st_name;

    qint16 bar_width = 0;
    bool cancel_allowed = false;
    bool cancel_requested = false;

    void open() override;
    void key(qint32 key, quint32 keyflags) override;
    void wf_update_progress(double ratio, const QString& text);
    void reject() override; // Escape never closes the window

private:
    void holdOtherInput();
};

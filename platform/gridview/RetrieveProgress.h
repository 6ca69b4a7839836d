#pragma once
// Keeps the grid control alive while its engine retrieves many rows: the engine reads its rows
// in steps and, between two steps, this watcher has the view show the rows that arrived, shows
// how many rows were read so far with a Cancel button (over the bottom of the grid, once the
// retrieval has run for showDelay milliseconds) and lets the event loop run.
//
// Rules kept:
// - While the retrieval runs, user input (keys, mouse, wheel) goes nowhere but to the Cancel
//   button: a click cannot start a second retrieval or edit rows that are still arriving.
//   Everything else runs: repaints, timers, posted events, closing a window.
// - Cancel stops the retrieval after the current step (DBCancel); the rows read so far stay.
// - The window may close, and the grid go, during the event loop: nothing here is touched after
//   that (the engine's Retrieve then answers -1).
// - A retrieval that ends within the engine's step interval never reaches the event loop.

#include "platform/grid/RetrieveObserver.h"

#include <QElapsedTimer>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace gridview {

class GridView;

class RetrieveProgress : public QFrame, public grid::RetrieveObserver {
    Q_OBJECT
public:
    static constexpr int kDefaultShowDelayMs = 500;

    explicit RetrieveProgress(GridView* view);
    ~RetrieveProgress() override;

    // How long a retrieval runs before the display shows; 0 = from the first step.
    void setShowDelay(int ms) { m_showDelayMs = ms; }
    // Called between two steps after the event loop ran, with the rows read so far (a test's
    // seam for acting at a known point of a retrieval). It may destroy the view.
    void setBetweenSteps(std::function<void(long)> hook) { m_betweenSteps = std::move(hook); }

    QPushButton* cancelButton() const { return m_cancel; }
    QString text() const;
    // Shows the display for `rowsRead` rows (also what each step does once the delay has passed).
    void display(long rowsRead);

    // grid::RetrieveObserver
    void retrieveBegins() override;
    void rowsRetrieved(long rowsRead) override;
    void retrieveEnds(long result, bool rearranged) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    GridView* m_view;
    QWidget* m_viewport; // the view's, a child of it like this display
    QLabel* m_label = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_clock;
    int m_showDelayMs = kDefaultShowDelayMs;
    bool m_running = false;
    std::function<void(long)> m_betweenSteps;
};

} // namespace gridview

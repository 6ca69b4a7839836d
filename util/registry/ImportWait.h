#pragma once
// The wait for the registry import tool: the tool runs as a program of its own and shows that it
// has finished only by the value it leaves in the registry, so the application polls for it.
//
// The wait asks once at once; while the answer is no, it pauses kPollMs (letting waiting window
// events run), then asks again, until the answer is yes or more than kLimitMs have passed since
// the first question. Time is measured with the monotonic clock, which neither midnight nor a
// change of the system clock moves, and nothing in the loop queries the database server.
// The clock and the pause can be replaced (tests).

#include <QtGlobal>

#include <functional>

class ImportWait {
public:
    static constexpr qint64 kLimitMs = 10000;
    static constexpr int kPollMs = 100;

    using Clock = std::function<qint64()>; // milliseconds, never going back
    using Pause = std::function<void(int ms)>;

    ImportWait(); // the monotonic clock; the pause runs the event loop
    ImportWait(Clock clock, Pause pause);

    // true when `confirmed` answered yes within the limit.
    bool run(const std::function<bool()>& confirmed) const;

private:
    Clock m_clock;
    Pause m_pause;
};

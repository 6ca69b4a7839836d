/*
 * Keeps the commit step in one function-local static: the constructor sets it, the destructor
 * clears it, and run() calls it when one is set.
 */
#include "platform/sql/CommitOutcome.h"

#include <utility>

namespace sql {

namespace {

std::function<void()>& answerLostStep()
{
    static std::function<void()> step;
    return step;
}

} // namespace

CommitAnswerLostStep::CommitAnswerLostStep(std::function<void()> step)
{
    answerLostStep() = std::move(step);
}

CommitAnswerLostStep::~CommitAnswerLostStep()
{
    answerLostStep() = nullptr;
}

void CommitAnswerLostStep::run()
{
    if (const std::function<void()> step = answerLostStep())
        step();
}

} // namespace sql

/*
 * Keeps all the router's state in one function-local static, reached through state() and created
 * on first use. The scope classes adjust a counter or swap the adviser in their constructors and
 * undo it in their destructors, so Advice scopes must end in the reverse order of their creation.
 * answered stores per-action answers and queues endAction onto the application's event loop.
 */
#include "util/errors/RoutedErrors.h"

#include <QCoreApplication>
#include <QHash>

#include <utility>

namespace {

struct State {
    int depth = 0;
    int lostConnectionTold = 0; // LostConnectionToldByCaller scopes alive
    RoutedErrors::Adviser adviser; // of the innermost Advice scope
    int count = 0;
    std::optional<RoutedErrors::Report> last;
    QHash<QString, QString> answers; // identity -> answer, this action
};

State& state()
{
    static State s;
    return s;
}

} // namespace

RoutedErrors::Reporting::Reporting()
{
    ++state().depth;
}

RoutedErrors::Reporting::~Reporting()
{
    --state().depth;
}

bool RoutedErrors::reportInProgress()
{
    return state().depth > 0;
}

RoutedErrors::LostConnectionToldByCaller::LostConnectionToldByCaller()
{
    ++state().lostConnectionTold;
}

RoutedErrors::LostConnectionToldByCaller::~LostConnectionToldByCaller()
{
    --state().lostConnectionTold;
}

bool RoutedErrors::lostConnectionToldByCaller()
{
    return state().lostConnectionTold > 0;
}

// The new adviser replaces the current one, which is kept for the destructor to put back; an empty
// adviser silences the outer one for this scope.
RoutedErrors::Advice::Advice(Adviser adviser)
    : m_previous(std::exchange(state().adviser, std::move(adviser)))
{
}

RoutedErrors::Advice::~Advice()
{
    state().adviser = std::move(m_previous);
}

QString RoutedErrors::adviceFor(const str_error_handler& record)
{
    return state().adviser ? state().adviser(record) : QString();
}

void RoutedErrors::counted(const Report& report, bool nested)
{
    ++state().count;
    if (!nested)
        state().last = report;
}

int RoutedErrors::count()
{
    return state().count;
}

std::optional<RoutedErrors::Report> RoutedErrors::last()
{
    return state().last;
}

std::optional<QString> RoutedErrors::answerInThisAction(const QString& identity)
{
    const auto it = state().answers.constFind(identity);
    if (it == state().answers.cend())
        return std::nullopt;
    return *it;
}

void RoutedErrors::answered(const QString& identity, const QString& answer)
{
    // insert replaces any earlier answer for the same identity.
    state().answers.insert(identity, answer);
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object no end is queued, so the answers stay until endAction is
    // called directly.
    if (!app)
        return;
    // Runs when control is back in an event loop. Inside an error window's loop the action goes
    // on; that window's report queues the end again when it has been answered.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (!reportInProgress())
                endAction();
        },
        Qt::QueuedConnection);
}

void RoutedErrors::endAction()
{
    state().answers.clear();
}

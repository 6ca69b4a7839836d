/*
 * Builds the frame menu's eight top-level items through one helper, and starts macro files without
 * waiting for them. Member initialisers run in declaration order, so the items are created from
 * File to Help. mf_run_macro resolves the command before anything starts, and it reports failures
 * only to the log.
 */
#include "ancestor/m_frame_anc.h"

#include "ancestor/frame/MacroCommand_p.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/object/Factory.h"
#include "platform/os/ProcessStart.h"

RT_REGISTER_CLASS(m_frame_anc);

namespace {

// Creates a child item that starts disabled. The microhelp is the caption with every '&' removed:
// "M&aintenance" gives "Maintenance". The copy QString(caption) exists because remove() changes
// its string in place, and the caption already set must stay intact.
rt::MenuItem* item(m_frame_anc* menu, const char* name, const char* text, bool visible)
{
    auto* it = new rt::MenuItem(menu, QLatin1String(name));
    if (!visible)
        it->SetVisible(false);
    const QString caption = QLatin1String(text);
    it->SetText(caption);
    it->SetEnabled(false);
    it->SetMicroHelp(QString(caption).remove(u'&'));
    return it;
}

} // namespace

m_frame_anc::m_frame_anc(QObject* parent)
    : rt::MenuItem(parent, QStringLiteral("m_frame_anc"))
    , m_file(item(this, "m_file", "&File", true))
    , m_edit(item(this, "m_edit", "&Edit", false))
    , m_data(item(this, "m_data", "&Data", false))
    , m_management(item(this, "m_management", "&Management", true))
    , m_maintenance(item(this, "m_maintenance", "M&aintenance", true))
    , m_reports(item(this, "m_reports", "&Reports", false))
    , m_window(item(this, "m_window", "&Window", true))
    , m_help(item(this, "m_help", "&Help", true))
{
}

void m_frame_anc::mf_run_macro(const QString& name)
{
    const auto logFailure = [](const QString& message) {
        f_log(QStringLiteral("1"), QStringLiteral("Macro"), QStringLiteral("m_frame_anc"),
            QStringLiteral("mf_run_macro"), QString(), message);
    };
    const MacroCommand command = macroCommand(g_app_path, name);
    // A refused name returns before any process is started.
    if (command.refused) {
        logFailure(QStringLiteral("Macro name refused (it names a folder): ") + name);
        return;
    }
    // The macro file is passed as the runner's single argument. A failed start is written to the
    // log with the program and file joined by a space.
    if (!os::StartDetached(command.program, { command.macroFile }))
        logFailure(QStringLiteral("Macro runner could not be started: ") + command.program + u' '
            + command.macroFile);
}

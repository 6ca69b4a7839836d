/*
 * Decides from the registry's fax section whether this print is a fax, then runs one conversation
 * with the fax manager. The steps are: open a channel, send a recipient command for each stored
 * entry with a phone, print the grid into the channel's job document, and close. FaxJob carries
 * the result and message through these steps. fail() logs when report is set, and finish() shows
 * the last message once, after the close, and yields the answer.
 */
#include "util_windows/f_fax_dw.h"

#include "util/dates/f_isdate.h"
#include "util/fax/f_getnextrecipient.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/registry/f_get_registry_setting.h"

#include "ancestor/u_dw.h"

#include "platform/core/DateTimeText.h"
#include "platform/core/TextFunctions.h"
#include "platform/fax/FaxManager.h"
#include "platform/fax/RecipientCommand.h"
#include "platform/gridview/GridPrinter.h"
#include "platform/object/MessageBox.h"
#include "platform/window/DefaultPrinter.h"

namespace {

const QString kCannotFax = QStringLiteral("Cannot fax the report. ");
const QString kNoRecipients = QStringLiteral("Fax recipients must be defined via Fax Setup.");

QString setting(const QString& name)
{
    return registrySettingText(kFaxSection, name);
}

// The schedule's date and time as the fax manager takes them, both empty unless both are valid.
std::pair<QString, QString> dateAndTime(const QString& schedule)
{
    // Split at the first blank only: with "D T X" the time becomes "T X" and must still pass
    // rt::IsTime.
    const qsizetype blank = schedule.indexOf(u' ');
    if (schedule.isEmpty() || blank < 0)
        return {};
    const QString date = schedule.left(blank);
    const QString time = schedule.mid(blank + 1);
    if (!f_isdate(date) || !rt::IsTime(time))
        return {};
    return { date, time };
}

class FaxJob {
public:
    FaxJob(bool report, const QString& title)
        : m_report(report)
        , m_title(title)
    {
    }

    // A conversation failure: logged when reported, shown at the end.
    void fail(const QString& message)
    {
        // From here the result stays -1, and the recipient loops test it to stop.
        m_result = -1;
        m_message = message;
        if (m_report)
            f_log(QStringLiteral("system"), m_title, m_title, QStringLiteral("f_fax_dw"), QString(), message);
    }
    qint16 finish() const
    {
        // A cancelled print sets -1 without a message, so it ends without a box.
        if (m_result == -1 && m_report && !m_message.isEmpty())
            rt::MessageBox(m_title, m_message);
        return m_result;
    }

    qint16 m_result = 1;
    QString m_message;

private:
    bool m_report;
    QString m_title;
};

} // namespace

qint16 f_fax_dw(u_dw* grid, bool force, bool report, const QString& title)
{
    const QString driver = setting(QStringLiteral("driver"));
    // Trimmed and lower-cased, so a stored " FAX " selects the fax case too.
    QString whenPrinting = rt::Lower(rt::Trim(setting(QStringLiteral("whenprinting"))));
    if (whenPrinting.isEmpty())
        whenPrinting = QStringLiteral("default");

    bool isFax = false;
    if (!driver.isEmpty()) {
        const QString device = rt::DefaultPrinterDevice().value_or(QString());
        // Example: driver "FaxDrv" and default printer device "FAXDRV" make a fax even with
        // whenprinting "default".
        isFax = whenPrinting == kWhenPrintingFax || force || rt::Lower(device) == rt::Lower(driver);
    } else if (whenPrinting == kWhenPrintingFax) {
        if (report)
            rt::MessageBox(title, kCannotFax + QStringLiteral("A fax driver must be defined via Fax Setup."));
        return -1;
    }
    // Not a fax: the call answers 0 and touches neither the channel nor the recipients.
    if (!isFax)
        return 0;

    QString countText;
    qint16 count = 0;
    // Only the numeric output decides here; the text is not used.
    f_get_registry_setting(kFaxSection, QStringLiteral("recipients"), QString(), countText, count);
    if (count < 1) {
        if (report)
            rt::MessageBox(title, kCannotFax + kNoRecipients);
        return -1;
    }

    FaxJob job(report, title);
    const qint32 channel = fax::OpenChannel(QStringLiteral("FAXMNG32"), QStringLiteral("TRANSMIT"));
    // There is no channel to close, so the job ends here.
    if (channel < 1) {
        job.fail(QStringLiteral("Fax Error. Unable to open a channel to WinFax Pro."));
        return job.finish();
    }

    int sent = 0;
    // Four stored lists, recipdata1 to recipdata4, are each read entry by entry; a failure stops
    // both loops.
    for (int n = 1; n <= 4 && job.m_result != -1; ++n) {
        QString list = setting(QStringLiteral("recipdata") + QString::number(n));
        QString name, phone, company, subject, schedule;
        while (job.m_result != -1 && f_getnextrecipient(list, name, phone, company, subject, schedule) == 1) {
            // Entries without a phone are skipped silently and are not counted.
            if (phone.isEmpty())
                continue;
            const auto [date, time] = dateAndTime(schedule);
            const fax::RecipientCommand command { phone, time, date, name, company, subject };
            const auto text = command.text();
            if (!text) {
                // A stored entry the command cannot carry: it would shift or add fields.
                f_log(QStringLiteral("system"), title, title, QStringLiteral("f_fax_dw"), QString(),
                    QStringLiteral(
                        "Fax recipient '%1' not sent: its %2 holds a double quote or a control character.")
                        .arg(name, command.unquotableField()));
                continue;
            }
            // sent counts only the recipients the fax manager accepted.
            const qint32 answer = fax::SetRemote(QStringLiteral("SENDFAX"), *text, channel);
            if (answer < 1)
                job.fail(QStringLiteral("Fax Error (#") + QString::number(answer)
                    + QStringLiteral(". Unable to set a recipient for WinFax Pro."));
            else
                ++sent;
        }
    }

    // Set directly rather than through fail(), so this case is not logged but is still shown when
    // report is set.
    if (job.m_result == 1 && sent == 0) {
        job.m_result = -1;
        job.m_message = kCannotFax + kNoRecipients;
    }
    if (job.m_result == 1 && grid) {
        QString error;
        // The pages go to the channel's job document: a result below 0 is an error, 0 is a cancel,
        // and above 0 means printed.
        const int printed = gridview::GridPrinter::printToFile(*grid, fax::JobDocument(channel), error);
        if (printed < 0)
            job.fail(QStringLiteral("Fax Error. Unable to print the report to the fax driver. ") + error);
        else if (printed == 0)
            job.m_result = -1; // the user cancelled the pages: nothing to say
    }
    // Closed on every path that opened the channel, before any box; a failed close only counts
    // when nothing failed earlier.
    const qint32 closed = fax::CloseChannel(channel);
    if (job.m_result == 1 && closed < 1)
        job.fail(QStringLiteral("Fax Error. Unable to hand the fax to WinFax Pro."));
    return job.finish();
}

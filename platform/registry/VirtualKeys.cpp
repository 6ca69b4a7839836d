/*
 * Answers some key paths from the host rather than the store: the computer-name and
 * network-transport keys under HKEY_LOCAL_MACHINE, and the international key under
 * HKEY_CURRENT_USER. IsVirtualPath tells whether a path is at or below one of these keys.
 * VirtualKey builds a new RegKey for the paths it can answer and returns nullopt otherwise. The
 * short date value is the system locale's Qt short date format, rewritten by
 * WindowsShortDateFormat.
 */
#include "platform/registry/VirtualKeys_p.h"

#include "platform/os/HostInfo.h"

namespace registry {

namespace {

// Names compare without regard to case, as they do in the tree.
bool namesEqual(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

bool startsWith(const QStringList& path, const QStringList& prefix)
{
    return path.size() >= prefix.size() && namesEqual(path.mid(0, prefix.size()), prefix);
}

const QStringList& computerNameKey()
{
    static const QStringList k
        = QStringList { "SYSTEM", "CurrentControlSet", "Control", "ComputerName", "ComputerName" };
    return k;
}
const QStringList& netTransKey()
{
    static const QStringList k
        = QStringList { "SYSTEM", "CurrentControlSet", "Services", "Class", "NetTrans" };
    return k;
}
const QStringList& internationalKey()
{
    static const QStringList k = QStringList { "Control Panel", "International" };
    return k;
}

RegValue stringValue(const QString& name, const QString& text)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::String;
    v.text = text;
    return v;
}

} // namespace

// Covers whole subtrees by prefix. VirtualKey answers only some of those paths, and a deeper path
// under the computer-name key gets nullopt there.
bool IsVirtualPath(const KeyPath& path)
{
    if (path.hive == Hive::LocalMachine)
        return startsWith(path.names, computerNameKey()) || startsWith(path.names, netTransKey());
    if (path.hive == Hive::CurrentUser)
        return startsWith(path.names, internationalKey());
    return false;
}

std::optional<RegKey> VirtualKey(const KeyPath& path)
{
    RegKey key;
    if (path.hive == Hive::LocalMachine && namesEqual(path.names, computerNameKey())) {
        key.name = computerNameKey().last();
        key.setValue(stringValue(QStringLiteral("ComputerName"), os::ComputerName()));
        return key;
    }
    if (path.hive == Hive::LocalMachine && startsWith(path.names, netTransKey())) {
        const QStringList addresses = os::IpAddresses();
        // Subkeys are named by position with four digits, so entry 3 is "0003".
        const auto subName = [](qsizetype i) { return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')); };
        // At NetTrans itself each address becomes a subkey with an IPAddress value. One level
        // deeper only the matching subkey is built, and anything else under NetTrans gives
        // nullopt.
        if (path.names.size() == netTransKey().size()) {
            key.name = netTransKey().last();
            for (qsizetype i = 0; i < addresses.size(); ++i) {
                key.subkey(subName(i)).setValue(stringValue(QStringLiteral("IPAddress"), addresses[i]));
            }
            return key;
        }
        if (path.names.size() == netTransKey().size() + 1) {
            for (qsizetype i = 0; i < addresses.size(); ++i) {
                if (path.names.last().compare(subName(i), Qt::CaseInsensitive) == 0) {
                    key.name = subName(i);
                    key.setValue(stringValue(QStringLiteral("IPAddress"), addresses[i]));
                    return key;
                }
            }
        }
        return std::nullopt;
    }
    if (path.hive == Hive::CurrentUser && namesEqual(path.names, internationalKey())) {
        key.name = internationalKey().last();
        key.setValue(stringValue(QStringLiteral("sShortDate"), SystemShortDateFormat()));
        return key;
    }
    return std::nullopt;
}

QString WindowsShortDateFormat(const QString& qtFormat)
{
    QString out;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        // Quoted text is copied without its quotes; a doubled quote inside it gives one quote.
        if (c == QLatin1Char('\'')) {
            // Quoted literal; "''" is one quote.
            ++i;
            while (i < qtFormat.size()) {
                if (qtFormat[i] == QLatin1Char('\'')) {
                    if (i + 1 < qtFormat.size() && qtFormat[i + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += qtFormat[i++];
            }
            continue;
        }
        // A run of equal letters is handled as one field. Any run of y becomes "yyyy", and d and M
        // are capped at two. For example "dd.MM.yy" gives "dd.MM.yyyy" and "d MMMM yyyy" gives "d
        // MM yyyy"; other letters are copied unchanged.
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        if (c == QLatin1Char('y'))
            out += QLatin1String("yyyy");
        else if (c == QLatin1Char('d') || c == QLatin1Char('M'))
            out += QString(qMin<qsizetype>(run, 2), c);
        else
            out += QString(run, c);
        i += run;
    }
    return out;
}

QString SystemShortDateFormat()
{
    // Read from the system locale on every call, so the value follows the current locale setting.
    return WindowsShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
}

} // namespace registry

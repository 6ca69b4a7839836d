/*
 * Static rules of the print-zoom dialog. readState splits the grid's Describe answer. presetOf and
 * presetText map between preset buttons and zoom texts. zoomValue turns typed text into an
 * accepted number, and applyText builds the Modify text from that number. applyText takes only an
 * int, so typed text must pass zoomValue first.
 */
#include "sorvane/PrintZoomChoice_p.h"

#include "util/text/f_get_next_parm.h"

const QString PrintZoomChoice::kDescribeRequest = QStringLiteral(
    "DataWindow.Print.Preview DataWindow.Print.Preview.Rulers DataWindow.Print.Preview.Zoom");
const QString PrintZoomChoice::kCancelPreviewText = QStringLiteral("DataWindow.Print.Preview = no");

namespace {

const QString kYes = QStringLiteral("yes");

} // namespace

PrintZoomChoice::State PrintZoomChoice::readState(const QString& describeAnswer)
{
    rt::Nullable<QString> answer = describeAnswer;
    const QString lineFeed(QChar(10));
    State state;
    // The first two lines are taken off answer in order, so the zoom is whatever remains, later
    // line feeds included.
    state.preview = f_get_next_parm(answer, lineFeed) == kYes;
    state.rulers = f_get_next_parm(answer, lineFeed) == kYes;
    state.zoom = answer.value_or(QString());
    return state;
}

PrintZoomChoice::Preset PrintZoomChoice::presetOf(const QString& zoom)
{
    // The comparison is exact, so "0100" or " 100" is custom.
    for (Preset p : { Preset::Zoom200, Preset::Zoom100, Preset::Zoom75, Preset::Zoom50 }) {
        if (zoom == presetText(p))
            return p;
    }
    return Preset::Custom;
}

QString PrintZoomChoice::presetText(Preset preset)
{
    switch (preset) {
    case Preset::Zoom200:
        return QStringLiteral("200");
    case Preset::Zoom100:
        return QStringLiteral("100");
    case Preset::Zoom75:
        return QStringLiteral("75");
    case Preset::Zoom50:
        return QStringLiteral("50");
    case Preset::Custom:
        break;
    }
    return QString();
}

std::optional<int> PrintZoomChoice::zoomValue(const QString& text)
{
    // The length check caps the value at 9999 before the loop, so the sum cannot overflow: "0005"
    // reads 5 and passes, "1001" fails the range and "10000" fails the length.
    if (text.isEmpty() || text.size() > kMaxZoomDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < kMinZoom || value > kMaxZoom)
        return std::nullopt;
    return value;
}

QString PrintZoomChoice::applyText(int zoom, bool rulers)
{
    return QStringLiteral("DataWindow.Print.Preview.Zoom=") + QString::number(zoom)
        + QStringLiteral(" DataWindow.Print.Preview = yes DataWindow.Print.Preview.rulers = ")
        + (rulers ? kYes : QStringLiteral("no"));
}

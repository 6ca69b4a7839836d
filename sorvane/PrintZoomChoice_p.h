#pragma once
// PrintZoomChoice: the rules of the print-preview zoom dialog (wr_printzoom) without its widgets:
// reading a grid's preview state, the preset a zoom matches, the zoom the user may apply and the
// assignments the dialog hands to the grid's Modify (and back to its opener).
// - State: the grid's Describe answer for kDescribeRequest, three values split at line feeds with
//   f_get_next_parm: preview and rulers are on exactly when their value is "yes"; the zoom is
//   what is left, untrimmed. A shorter answer leaves the missing values off or empty.
// - Presets: "200", "100", "75" and "50" compared exactly, in that order; anything else is custom.
// - The zoom applied is 1 to 4 digits with a value from 1 to 1000, nothing else: no typed text
//   reaches Modify but that number (in its plain decimal form), so the assignment can never set
//   another property of the grid.
// - The texts: applyText = "DataWindow.Print.Preview.Zoom=" + zoom + " DataWindow.Print.Preview =
//   yes DataWindow.Print.Preview.rulers = " + "yes"/"no"; kCancelPreviewText switches the preview off.
// Pure logic: no widgets; nothing here throws.

#include <QString>
#include <optional>

class PrintZoomChoice {
public:
    static const QString kDescribeRequest;
    static const QString kCancelPreviewText;
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 1000;
    static constexpr int kMaxZoomDigits = 4;

    enum class Preset { Zoom200, Zoom100, Zoom75, Zoom50, Custom };

    struct State {
        bool preview = false;
        bool rulers = false;
        QString zoom;
    };

    static State readState(const QString& describeAnswer);
    static Preset presetOf(const QString& zoom);
    static QString presetText(Preset preset); // "" for Custom
    // The zoom typed, when it is one the grid may be given.
    static std::optional<int> zoomValue(const QString& text);
    static QString applyText(int zoom, bool rulers);
};

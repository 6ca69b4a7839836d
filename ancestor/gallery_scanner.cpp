// The scanner windows in the gallery: the scanner interface window shown restored (it keeps itself
// minimized in use; no device is opened for the picture) with a scan that resolved, one of an
// unknown product, one that is no supply barcode and one whose expiry is unreadable in its list,
// and the shut-down window's message line.
#include "ancestor/scanner/w_scanner_interface.h"
#include "ancestor/scanner/wr_scanner_shutdown.h"

#include "platform/window/GalleryRegistry.h"

namespace {

// A control that answers as an open port without touching a device: the picture needs none.
class GalleryPort : public serial::SerialPortControl {
public:
    int open() override
    {
        m_open = true;
        return 1;
    }
    int close() override
    {
        m_open = false;
        return 0;
    }
    bool isOpen() const override { return m_open; }

private:
    bool m_open = false;
};

class w_gallery_scanner_interface : public w_scanner_interface {
public:
    w_gallery_scanner_interface()
        : w_scanner_interface(nullptr, new GalleryPort)
    {
    }
    void ue_init() override
    {
        w_scanner_interface::ue_init();
        SetWindowState(rt::WindowState::Normal);
        struct Scan {
            const char* scanned;
            const char* ndc;
            const char* lot;
            const char* expiry; // as scanned
            QDate expires;
            qint32 supply, lot_key;
        };
        const Scan scans[] = {
            { "HELLO-42", "", "", "", QDate(), 0, 0 },
            { "0100312345678906"
              "\x1d"
              "10ZZ9"
              "\x1d"
              "17270630",
                "1234567890", "ZZ9", "270630", QDate(2027, 6, 30), 0, 0 },
            { "0100304091890015102511C"
              "\x1d"
              "17281399",
                "0409189001", "2511C", "281399", QDate(), 2, 6 },
            { "0100304091890015102511C"
              "\x1d"
              "17280131",
                "0409189001", "2511C", "280131", QDate(2028, 1, 31), 2, 6 },
        };
        for (const Scan& scan : scans) {
            uo_scan->is_barcode = QString::fromLatin1(scan.scanned);
            is_ndc = QString::fromLatin1(scan.ndc);
            is_lot_number = QString::fromLatin1(scan.lot);
            id_expiration_date = scan.expires.isValid() ? rt::Nullable<QDate>(scan.expires) : std::nullopt;
            is_expiration_text = QString::fromLatin1(scan.expiry);
            ib_expiration_unreadable = !is_expiration_text.isEmpty() && !id_expiration_date;
            il_ravelbay_supplykey = scan.supply;
            uo_scan->il_supplykey = scan.supply;
            il_lotkey = scan.lot_key;
            wf_show_scan();
        }
    }
};

// Opened without its open sequence: the picture shows it as it appears, not its shut-down.
class wr_gallery_scanner_shutdown : public wr_scanner_shutdown {
public:
    void ue_after_open() override { }
};

} // namespace

RT_GALLERY_WINDOW("w_scanner_interface", [] { return new w_gallery_scanner_interface; });
RT_GALLERY_WINDOW("wr_scanner_shutdown", [] { return new wr_gallery_scanner_shutdown; });

// The scanner windows in the gallery: the scanner interface window shown restored (it keeps itself
// minimized in use; no device is opened for the picture) and the shut-down window's message line.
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

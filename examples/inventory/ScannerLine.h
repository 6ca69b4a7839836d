#pragma once
// ScannerLine: the workstation's serial scanner played on a pseudo-terminal, for the offscreen
// flow and the tests. plugIn() points COM7, the port of the workstation's scanner settings
// ("7;9600;8;1;;"), at the terminal's other side through the registry's port mapping, where the
// scanner interface window opens it; write() sends the bytes of a scan as the scanner sends them.

#include <QByteArray>
#include <QString>

class ScannerLine {
public:
    ScannerLine();
    ~ScannerLine();
    ScannerLine(const ScannerLine&) = delete;
    ScannerLine& operator=(const ScannerLine&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString devicePath() const;
    // The workstation's scanner on COM7, which the port mapping sends to `device`.
    static bool plugInto(const QString& device);
    bool plugIn() const { return isOpen() && plugInto(devicePath()); }
    bool write(const QByteArray& bytes) const;

private:
    int m_fd;
};

#pragma once
// TCommPort: the program's own direct serial port, outside the bus library. A reader thread moves
// every byte received into a 4096-byte ring that the GUI thread empties by polling; the main dialog
// uses it to test a port and the node search to send its range pings.
//
// Rules kept: the ring holds at most 4095 bytes (a slot is filled after advancing lastWritten, and the
// ring is empty when both indices are equal); a full ring drops the newest byte; InitPort on an open
// port and ClosePort on a closed one answer -1; every failure to open shows "Could not open COM port."
// under the step that failed. The reader waits for bytes with a short time-out and tests its stop flag
// every round, so ClosePort always ends, whenever the flag is set.
// A device that hangs up or fails (a cable pulled, the far end of a pseudo-terminal gone) makes
// LineLost true for as long as the port stays open; reads and writes then get nothing through.

#include <atomic>
#include <cstdint>
#include <thread>

class TCommPort {
public:
    static constexpr int kQueueSize = 4096;
    // How long the reader waits for a byte before it looks at its stop flag again.
    static constexpr int kReaderPollMs = 20;

    explicit TCommPort(const char* portName);
    virtual ~TCommPort();
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    virtual void Terminate() { m_stopFlag.store(true); }
    // 1 when the port is open and the reader runs, -1 otherwise (also when already open).
    virtual int InitPort(int baudRate, const char* parity, int dataBits);
    virtual int ClosePort();
    virtual void Flush();
    virtual unsigned char IsComPortValid() { return IsPortValid; }

    bool DataInQueue() const;
    unsigned char GetChar();
    int GetChars(unsigned char* buffer, int size);
    // Writes all bytes and waits until they have left; false when the port is not open or fails.
    bool WriteData(const unsigned char* data, int count);
    // The device hung up or failed since the port was opened.
    bool LineLost() const { return m_lineLost.load(); }
    static int NextIndex(int index) { return index + 1 == kQueueSize ? 0 : index + 1; }

    const char* PortName() const { return commPortstr; }

protected:
    // The reader's store step: drops the byte when the ring is full. Called only by the reader
    // thread (or, in tests, by the one thread that plays the reader).
    void StoreByte(unsigned char byte);

private:
    void Run();

    char commPortstr[10] = {};
    int hcommId = -1;
    unsigned char IsPortValid = 0;
    unsigned char InQueue[kQueueSize] = {};
    std::atomic<int> lastWritten { 0 };
    std::atomic<int> lastRead { 0 };
    std::atomic<bool> m_stopFlag { false };
    std::atomic<bool> m_lineLost { false };
    std::thread m_reader;
};

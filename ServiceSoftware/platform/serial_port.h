#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qcx::platform {

// Why an operation on a serial port failed: the errno value and a text naming the step.
struct SerialError {
    int code = 0;
    std::string text;
};

// Line settings beyond the speed.
enum class SerialParity { None, Odd, Even };
enum class SerialFlowControl { None, RtsCts, XonXoff };

// A serial port of the Linux terminal driver (a USB bridge's /dev/ttyUSB*, a pseudo-terminal,
// any tty), opened exclusively and without blocking, in raw mode.
class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() { close(); }

    // Opens `path` read-write, non-blocking, without becoming its controlling terminal, and takes
    // it for this program alone (TIOCEXCL and a non-blocking flock); then sets raw 8N1 without
    // flow control. A port another program holds fails with EBUSY; a path that is not a terminal
    // with ENOTTY.
    bool open(const std::string& path, SerialError& error);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Any speed in bit/s: the standard rates through termios, every other through termios2.
    bool setSpeed(uint32_t bitsPerSecond, SerialError& error);
    // Data bits 5 to 8, 1 or 2 stop bits.
    bool setFraming(int dataBits, int stopBits, SerialParity parity, SerialError& error);
    bool setFlowControl(SerialFlowControl flow, char xon, char xoff, SerialError& error);
    // Asks the driver to hand over received bytes at once; false where it does not grant it.
    bool setLowLatency(bool on);

    // Bytes received and waiting to be read; -1 when the port has failed.
    int bytesWaiting() const;
    // Bytes written and not yet sent; -1 when the port has failed.
    int bytesQueued() const;
    // Reads what is waiting, up to `size`, without waiting. -1 on error (EIO or ENODEV when the
    // device has gone), 0 when nothing is waiting.
    ssize_t read(uint8_t* buffer, size_t size);
    // Writes all bytes, waiting up to `timeoutMs` for room in the output queue; the number written.
    size_t write(const uint8_t* data, size_t size, int timeoutMs, SerialError& error);
    // Waits up to `timeoutMs` for input; true when some is waiting. A port that reports a hang-up
    // or an error waits the whole time, so that a poll loop over a vanished device stays slow.
    bool waitReadable(int timeoutMs) const;
    void flushInput();
    void flushOutput();
    void close();

private:
    int fd_ = -1;
};

} // namespace qcx::platform

/*
 * Sends one request line over a local socket and reads the one-line reply. A single deadline
 * covers the connect, the write and the reads.
 */
#include "kit/desktop/InstanceClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace kit::desktop {

namespace {

// Clamped at zero so the waits never get a negative timeout, which Qt's waitFor calls take as no
// limit.
int remainingMs(const QDeadlineTimer& deadline) { return int(std::max<qint64>(deadline.remainingTime(), 0)); }

} // namespace

InstanceDelivery sendInstanceRequest(const std::string& socketPath, const InstanceRequest& request, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(remainingMs(deadline)))
        return InstanceDelivery::noInstance;
    socket.write(QByteArray::fromStdString(encodeInstanceRequest(request)));
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return InstanceDelivery::noAnswer;
    QByteArray reply;
    // Reads at most 16 bytes, enough for "refused\n", and stops at the first newline or when
    // nothing arrives before the deadline. Any other reply, including one cut short, counts as
    // noAnswer.
    while (!reply.contains('\n') && reply.size() < 16) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(remainingMs(deadline)))
            break;
        reply.append(socket.read(16 - reply.size()));
    }
    if (reply == "ok\n")
        return InstanceDelivery::delivered;
    if (reply == "refused\n")
        return InstanceDelivery::refused;
    return InstanceDelivery::noAnswer;
}

} // namespace kit::desktop
